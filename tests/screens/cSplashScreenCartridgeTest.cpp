/*
 * Plays the start-up splash sequence on a simulated clock and checks when each stage begins. A
 * test chooses sound or no sound, writes the pictures it wants, starts the screen and runs frames;
 * a hook on event dispatch passes events to the splash screen and notes the time each first came.
 * Expected times are then compared with those notes. The sound choice and the files have to be in
 * place before the screen is initialised, and TearDown undoes the global state the tests touch.
 */
#include "ShellTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/screens/cSplashScreenCartridge.h"
#include "game/state/cStreamingConfig.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"

#include <map>

using namespace shelltest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The splash screen over a data folder with the pictures a case asks for, driven frame by
// frame as the framework does (cartridge update, then the GUI manager's update, which fires
// delayed events and steps the fades). Every event reaches the splash screen.
class SplashTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        WritePicture("data/branding/devlogo.png", 256, 128);
        m_dir.Write("data/Text/ui.txt", Utf16LeWithBom(u"audiowarning=No sound device^was found\r\n"));
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (m_splash.IsActive())
                m_splash.OnEvent(id, data, param);
            // A keyboard event carries a key code where other events carry their id, so it is left
            // out; otherwise key 13 would be noted as event 13. Only the first time of an event is
            // kept.
            if (!IsKeyboardEvent(param) && !m_firstSeen.count(id))
                m_firstSeen[id] = m_time;
        };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it is removed before anything else is taken
        // down.
        guimgr::OnEvent() = nullptr;
        m_splash.Release();
        cStreamingConfig::Instance() = cStreamingConfig{};
        cSoundEngine::Destroy();
        plat::sound::Close();
        // The output choice is global; putting it back keeps the manual mode from reaching later
        // tests.
        plat::sound::SetOutput(plat::sound::Output::Device);
        ShellFixture::TearDown();
    }

    // Manual output needs no real sound device, and it is chosen before Init opens the sound. A
    // test that leaves this call out gets the splash's no-sound path.
    void WithSound()
    {
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
    }

    // The files are written before Init, and a picture left out here is simply absent from the
    // sequence.
    void Begin(bool first, bool second)
    {
        if (first)
            WritePicture("data/screenbranding/splash1.jpg", 64, 64);
        if (second)
            WritePicture("data/screenbranding/splash2.jpg", 64, 64);
        m_splash.Init();
        m_splash.SetActive(true);
        m_splash.Start();
    }

    void RunFor(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame: 0.2 s gives 12 frames even if the division comes
        // out slightly below 12.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            m_clock.Advance(kFrame);
            // Advances in step with the simulated clock, so the noted times can be compared
            // directly with the expected seconds.
            m_time += kFrame;
            m_splash.Update();
            Gui().Update();
            cEventQueue::Instance().ClearFrameLog();
        }
    }

    // Game time of the first dispatch of the event; -1 when it never came.
    float Seen(int id) const
    {
        auto found = m_firstSeen.find(id);
        return found == m_firstSeen.end() ? -1.0f : found->second;
    }

    iGUIComponent* Window(int id) { return Group(cSplashScreenCartridge::kGroup)->GetComponent(id); }

    cSplashScreenCartridge m_splash;
    float m_time = 0.0f;
    std::map<int, float> m_firstSeen;
};

TEST_F(SplashTest, TwoPicturesAndTheLogoFinishAfterTenAndAHalfSeconds)
{
    WithSound();
    Begin(true, true);
    EXPECT_EQ(m_splash.GetPictureCount(), 2);
    EXPECT_TRUE(Gui().IsGroupShown(cSplashScreenCartridge::kGroup));
    EXPECT_EQ(guimgr::CountEvents(EVT_CURSOR_ALPHA_2), 1);
    RunFor(12.0f);
    // A picture takes 3.5 s, as the gap between 4.2 and 7.7 shows. With one picture fewer
    // everything moves up by that much, so the end at 10.6 s becomes 7.1 s in the one-picture
    // test.
    EXPECT_NEAR(Seen(EVT_SPLASH_FINISHED), 10.6f, 0.1f);
    EXPECT_NEAR(Seen(cSplashScreenCartridge::EVT_SPLASH_SECOND_SHOWN), 4.2f, 0.1f);
    EXPECT_NEAR(Seen(cSplashScreenCartridge::EVT_SPLASH_LOGO_SHOWN), 7.7f, 0.1f);
    EXPECT_EQ(Seen(cSplashScreenCartridge::EVT_SPLASH_SHOW_WARNING), -1.0f);
    EXPECT_EQ(guimgr::CountEvents(EVT_SPLASH_FINISHED), 1);
}

TEST_F(SplashTest, AClickInsideTheSkipGuardIsIgnoredAndOneAfterItReversesTheFadeIn)
{
    WithSound();
    Begin(true, true);
    // A click at 0.2 s is still inside the guard; after another 0.1 s it counts, while the fade-in
    // is still running.
    RunFor(0.2f);
    cEventQueue::Instance().Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(m_splash.GetPictureState(), 0);
    EXPECT_EQ(guimgr::CountEvents(cSplashScreenCartridge::EVT_SPLASH_FIRST_OUT), 0);

    RunFor(0.1f);
    const float alphaAtClick = Window(0)->GetAlpha();
    ASSERT_GT(alphaAtClick, 0.2f);
    ASSERT_LT(alphaAtClick, 0.9f) << "still fading in";
    cEventQueue::Instance().Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(m_splash.GetPictureState(), -1);
    RunFor(0.1f);
    EXPECT_LT(Window(0)->GetAlpha(), alphaAtClick) << "fading out from where it stood";
    // A second skip during the fade-out does nothing.
    cEventQueue::Instance().Post(13, nullptr, EVT_KEY_UP);
    EXPECT_EQ(guimgr::CountEvents(cSplashScreenCartridge::EVT_SPLASH_FIRST_OUT), 1);
    RunFor(1.0f);
    // The skip turned the fade round before it was complete, so the event for a fully shown
    // picture must never come.
    EXPECT_EQ(Seen(cSplashScreenCartridge::EVT_SPLASH_FIRST_SHOWN), -1.0f) << "the fade-in never ended";
    EXPECT_TRUE(Window(2)->IsVisible()) << "picture 2 follows";
}

TEST_F(SplashTest, WithoutTheSecondPictureTheLogoFollowsPictureOne)
{
    WithSound();
    Begin(true, false);
    EXPECT_EQ(m_splash.GetPictureCount(), 1);
    RunFor(8.0f);
    EXPECT_NEAR(Seen(cSplashScreenCartridge::EVT_SPLASH_LOGO_SHOWN), 4.2f, 0.1f);
    EXPECT_EQ(Seen(cSplashScreenCartridge::EVT_SPLASH_SECOND_SHOWN), -1.0f);
    EXPECT_FALSE(Window(2)->IsVisible());
    EXPECT_NEAR(Seen(EVT_SPLASH_FINISHED), 7.1f, 0.1f);
}

TEST_F(SplashTest, WithoutBothPicturesTheLogoShowsTwice)
{
    WithSound();
    Begin(false, false);
    cWindow* first = Window(0)->AsWindow();
    cWindow* logo = Window(1)->AsWindow();
    // With no first picture its window falls back to the logo's texture, and this still counts as
    // one picture.
    EXPECT_EQ(first->GetTexture(), logo->GetTexture());
    EXPECT_EQ(m_splash.GetPictureCount(), 1);
}

TEST_F(SplashTest, AStreamedRunsSetEntryReplacesTheFirstPictureAndTheSecondStays)
{
    WithSound();
    WritePicture("data/stream/own.png", 32, 32);
    cStreamingConfig& streaming = cStreamingConfig::Instance();
    streaming.enabled = true;
    // Only entry 2 is set, yet it must end up in the first window: which entry is set does not
    // decide the window.
    streaming.SplashScreens[2] = L"data/stream/own.png";
    streaming.SplashScreenSet[2] = true;
    Begin(true, true);
    EXPECT_EQ(m_splash.GetPictureCount(), 2);
    const cTexture* first = Window(0)->AsWindow()->GetTexture();
    // Checked first, because two failed look-ups could otherwise match and pass the comparison
    // below.
    EXPECT_NE(first, &GetNullTexture());
    EXPECT_EQ(first, FindTexture(L"data/stream/own.png"));
    EXPECT_EQ(Window(2)->AsWindow()->GetTexture(), FindTexture(L"data/screenbranding/splash2.jpg"));
}

TEST_F(SplashTest, WithNoSoundDeviceTheWarningHoldsLongerOnBlack)
{
    // WithSound is not called, so no sound was opened and the warning stage joins the sequence.
    Begin(true, false);
    EXPECT_TRUE(m_splash.IsWithoutSound());
    RunFor(14.0f);
    const float shown = Seen(cSplashScreenCartridge::EVT_SPLASH_WARNING_SHOWN);
    const float out = Seen(cSplashScreenCartridge::EVT_SPLASH_WARNING_OUT);
    ASSERT_GT(shown, 0.0f);
    EXPECT_NEAR(out - shown, 4.725f, 0.05f);
    // The terms add up to 13.225 s: the one-picture sequence, then the warning's fade in, hold and
    // fade out, and a short tail. The 14 s run covers it.
    EXPECT_NEAR(Seen(EVT_SPLASH_FINISHED), 7.0f + 0.7f + 4.725f + 0.7f + 0.1f, 0.15f);
    EXPECT_FLOAT_EQ(Window(3)->GetColour().x, 0.0f);
    cText* warning = Window(5)->AsText();
    ASSERT_NE(warning->GetText(), nullptr);
    // The caret in the text file stands for a line break on screen.
    EXPECT_EQ(std::wstring(warning->GetText()), L"No sound device\nwas found");
}

} // namespace
