/*
 * Checks the options page by posting the events its controls send and reading back the sound
 * engine, the live settings, the streaming configuration and the page's components. The page is
 * built once per test for a fresh profile, and opening it copies the current state into the
 * controls. Changes then run the other way, from a control through its event into the engine or
 * settings. The last tests build the page over chosen texts and measure how its labels fit.
 * Settings, streaming configuration and sound engine are shared singletons, so a test sets the
 * values it relies on.
 */
#include "MenuPagesTestSupport.h"

#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cTrackbar.h"
#include "game/screens/cOptionsPage.h"
#include "game/state/cGameSettings.h"
#include "game/state/cStreamingConfig.h"
#include "platform/gfx/RecordingGfxAdapter.h"

#include <string>
#include <utility>

using namespace menutest;
using namespace guimgr;

namespace {

using Page = cOptionsPage;
constexpr int kGroup = Page::kGroup;

class OptionsPageTest : public MenuPagesFixture {
protected:
    void SetUp() override
    {
        MenuPagesFixture::SetUp();
        MakeProfile(L"Anna");
        Build();
    }
    void TearDown() override
    {
        // Both objects outlive the test, so they are put back to their defaults for the next one.
        cStreamingConfig::Instance() = cStreamingConfig{};
        cGameSettings::Live() = cGameSettings{};
        MenuPagesFixture::TearDown();
    }
    cTrackbar* Slider(int id) { return Get(kGroup, id)->AsTrackbar(); }
};

TEST_F(OptionsPageTest, OpeningShowsTheSoundEnginesVolumes)
{
    // The volumes are set before opening, when the page reads them. They differ, so two sliders
    // mixed up would be noticed.
    cSoundEngine::Instance().SetMusicVolume(0.2f);
    cSoundEngine::Instance().SetSfxVolume(0.7f);
    Queue().Post(EVT_OPEN_OPTIONS, Get(kMainPageGroup, kMainPageOptions), -1);
    EXPECT_TRUE(Seen(EVT_UI_SOUND_OPEN));
    EXPECT_TRUE(Shown(kGroup));
    EXPECT_FLOAT_EQ(Slider(Page::kMusicSlider)->GetValue(), 0.2f);
    // Component 3000 shows the music volume by its opacity, as 2000 does for the effects.
    EXPECT_FLOAT_EQ(Get(kGroup, 3000)->GetAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(Slider(Page::kEffectsSlider)->GetValue(), 0.7f);
    EXPECT_FLOAT_EQ(Get(kGroup, 2000)->GetAlpha(), 0.7f);
    EXPECT_FALSE(Get(kGroup, Page::kMainMenuButton)->IsEnabled());

    Events().clear();
    Queue().Post(EVT_CLOSE_OPTIONS);
    // Closing is what stores the settings, and it also starts the delayed hide.
    EXPECT_TRUE(Seen(EVT_STORE_SETTINGS));
    EXPECT_TRUE(Seen(EVT_MENU_GROUP_HIDE));
}

TEST_F(OptionsPageTest, DraggingTheEffectsSliderSetsTheVolumeAndPreviewsUntilTheDragStops)
{
    Queue().Post(EVT_OPEN_OPTIONS);
    cTrackbar* slider = Slider(Page::kEffectsSlider);
    slider->SetValue(0.3f);
    // SetValue only moves the slider. The event with the slider as its sender is what carries the
    // value to the engine.
    Queue().Post(107511, slider, -1);
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetSfxVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Get(kGroup, 2000)->GetAlpha(), 0.3f);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(35));

    // Still dragging: the preview goes on.
    m_menu->Update();
    // A new drag starts the countdown again. By the next check three updates have run since the
    // first drag but only two since this one, so the sound must still be playing.
    Queue().Post(107511, slider, -1);
    m_menu->Update();
    m_menu->Update();
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(35));
    m_menu->Update();
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(35)) << "stops on the third frame after the last drag";
}

TEST_F(OptionsPageTest, TheMusicSliderHasNoPreview)
{
    cTrackbar* slider = Slider(Page::kMusicSlider);
    slider->SetValue(0.4f);
    Queue().Post(107511, slider, -1);
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Get(kGroup, 3000)->GetAlpha(), 0.4f);
    // -1 means that no preview is running.
    EXPECT_EQ(m_menu->GetOptionsPage().GetPreviewCountdown(), -1);
}

TEST_F(OptionsPageTest, SliderEventsWithoutASliderAreReported)
{
    const int before = m_log.ErrorsFrom("cMainMenuCartridge");
    // The handler tells the sliders apart by the sender, so a null sender leaves it nothing to set
    // and is logged as one error.
    Queue().Post(107511, nullptr, -1);
    EXPECT_EQ(m_log.ErrorsFrom("cMainMenuCartridge"), before + 1);
}

TEST_F(OptionsPageTest, AWindowThatWouldNotFitTheDesktopIsRefusedWithTheWarning)
{
    cDirect3D9Graphics& gfx = cDirect3D9Graphics::Instance();
    ASSERT_TRUE(gfx.ToggleFullscreen(false));
    // The false passed above does not ask for a window, so the resulting mode is asserted here.
    ASSERT_TRUE(gfx.IsFullscreen());
    // Smaller than the 1024 x 768 game area, so a window of that size cannot fit.
    gfx.SetDesktopSize(800, 600);
    Queue().Post(EVT_OPEN_OPTIONS);
    ASSERT_TRUE(Get(kGroup, Page::kFullScreenBox)->AsCheckbox()->IsChecked());
    Events().clear();

    Click(kGroup, Page::kFullScreenBox);
    EXPECT_TRUE(Seen(107388));
    // A refused switch must stop before the mode change is asked for.
    EXPECT_FALSE(Seen(EVT_DISPLAY_MODE_CHANGE));
    EXPECT_TRUE(Get(kGroup, Page::kFullScreenBox)->AsCheckbox()->IsChecked()) << "the click is undone";
    EXPECT_TRUE(Shown(103131));
}

TEST_F(OptionsPageTest, ADesktopThatCannotBeReadRefusesTheWindowInsteadOfEscaping)
{
    cDirect3D9Graphics& gfx = cDirect3D9Graphics::Instance();
    ASSERT_TRUE(gfx.ToggleFullscreen(false));
    // Only the recording adapter has a configuration to make fail, hence the cast. The assertion
    // stops the test if another adapter is installed.
    auto adapter = std::dynamic_pointer_cast<plat::RecordingGfxAdapter>(plat::GetGfxAdapter());
    ASSERT_NE(adapter, nullptr);
    adapter->GetConfig().desktopFails = true;
    // With no size set by hand, the desktop has to be read from the adapter, which now fails.
    gfx.SetDesktopSize(-1, -1);
    Queue().Post(EVT_OPEN_OPTIONS);
    const int before = m_log.ErrorsFrom("cMainMenuCartridge");
    Events().clear();

    Click(kGroup, Page::kFullScreenBox);
    // The failure is logged once, and from there on it is treated like a desktop that is too
    // small.
    EXPECT_EQ(m_log.ErrorsFrom("cMainMenuCartridge"), before + 1);
    EXPECT_TRUE(Seen(107388));
    EXPECT_FALSE(Seen(EVT_DISPLAY_MODE_CHANGE));
    EXPECT_TRUE(Get(kGroup, Page::kFullScreenBox)->AsCheckbox()->IsChecked());
    EXPECT_TRUE(Shown(103131));
}

TEST_F(OptionsPageTest, AWindowThatFitsSwitchesOnTheNextFrame)
{
    Queue().Post(EVT_OPEN_OPTIONS);
    Events().clear();
    Click(kGroup, Page::kFullScreenBox);
    // The change has been asked for by the time the click returns, and no warning is shown.
    EXPECT_TRUE(Seen(EVT_DISPLAY_MODE_CHANGE));
    EXPECT_FALSE(Shown(103131));
}

TEST_F(OptionsPageTest, AStreamingSwitchGreysOutItsVolumeRowEveryFrame)
{
    cStreamingConfig& streaming = cStreamingConfig::Instance();
    streaming.enabled = true;
    streaming.VoiceVolumeEnabled = 0;
    Queue().Post(EVT_OPEN_OPTIONS);
    m_menu->Update();
    // The second update shows that the factor is set and not multiplied in again, which would give
    // 0.65 x 0.65 = 0.4225.
    m_menu->Update();
    for (int id : {51, 51000, 51001, 52})
        EXPECT_FLOAT_EQ(Get(kGroup, id)->GetAlphaMultiplier(2), 0.65f) << id;
    EXPECT_FALSE(Get(kGroup, Page::kVoiceSlider)->IsEnabled()) << "ignores the mouse";
    // Another row must keep its full strength and go on taking the mouse.
    EXPECT_TRUE(Get(kGroup, Page::kEffectsSlider)->IsEnabled());
    EXPECT_FLOAT_EQ(Get(kGroup, Page::kEffectsSlider)->GetAlphaMultiplier(2), 1.0f);

    streaming.VoiceVolumeEnabled = 1;
    // One update is enough to bring the row back, since the switch is read again on each.
    m_menu->Update();
    EXPECT_TRUE(Get(kGroup, Page::kVoiceSlider)->IsEnabled());
    EXPECT_FLOAT_EQ(Get(kGroup, 52)->GetAlphaMultiplier(2), 1.0f);
}

TEST_F(OptionsPageTest, AForcedCustomCursorCannotBeSwitchedOff)
{
    cStreamingConfig::Instance().enabled = true;
    cStreamingConfig::Instance().ForceCustomCursor = 1;
    cGameSettings::Live().cc = true;
    Events().clear();
    Queue().Post(107396);
    EXPECT_TRUE(cGameSettings::Live().cc);
    // The exact list shows that the refused switch posted nothing further.
    EXPECT_EQ(EventIds(), (std::vector<int>{107396}));

    // The force flag is still 1 but counts only while streaming is enabled.
    cStreamingConfig::Instance().enabled = false;
    Queue().Post(107396);
    EXPECT_FALSE(cGameSettings::Live().cc);
    EXPECT_TRUE(Seen(EVT_CURSOR_SYSTEM_ON));
}

TEST_F(OptionsPageTest, TheRestartNoticeShowsOnlyWhenTheFallbackDiffersFromTheRunningOne)
{
    cGameSettings::Live().wp_fallback1024x768 = 0;
    Queue().Post(107522);
    EXPECT_TRUE(Shown(103197));
    // Hidden by hand, so that a notice left over from the first change isn't taken for a new one.
    Gui().HideGroup(103197);
    // The second event turns the setting back from 1 to 0, the value the game is running with, so
    // no restart is needed.
    Queue().Post(107522);
    EXPECT_EQ(cGameSettings::Live().wp_fallback1024x768, 0);
    EXPECT_FALSE(Shown(103197));
}

// The check-box labels over texts of several lengths: the page as the Part lays it out, with
// the texts the table holds.
class OptionsLabelTest : public MenuPagesFixture {
protected:
    void Open(const std::u16string& fullscreen, const std::u16string& cursor, const std::u16string& widescreen)
    {
        // One text goes under three keys, so the last label reads the same whichever of them the
        // page picks. The table and the pictures must be written before Build.
        WriteTable("data/Text/ui.txt", u"fullscreen=" + fullscreen + u"\ncustomcursor=" + cursor +
                                           u"\nwidescreen=" + widescreen + u"\nwidescreenna=" + widescreen +
                                           u"\nportrait=" + widescreen + u"\n");
        // The check boxes at the size of the game's pictures.
        WritePicture("data/MainMenu/cc.png", 32, 32);
        WritePicture("data/MainMenu/cu.png", 32, 32);
        MakeProfile(L"Anna");
        Build();
        Queue().Post(EVT_OPEN_OPTIONS);
    }
    float Left(int id)
    {
        iGUIComponent* c = Get(kGroup, id);
        // Position and offset are added in world units first and turned into pixels afterwards.
        return worldToPixel({c->GetPosition()->x + c->GetOffset()->x, c->GetPosition()->y}).x;
    }
    // Uses the measured width of the text, so the id must be a text component.
    float Right(int id) { return Left(id) + static_cast<float>(Get(kGroup, id)->AsText()->MeasureText().Width()); }
    cFont* Font(int id) { return Get(kGroup, id)->AsText()->GetFont(); }
    // A label can be visible and yet fully transparent, so both are checked.
    bool Drawn(int id) { return Get(kGroup, id)->IsVisible() && Get(kGroup, id)->GetEffectiveAlpha() > 0.0f; }
};

// Label, then what lies right of it on the row.
constexpr std::pair<int, int> kLabels[] = {{5, Page::kWidescreenBox}, {12, Page::kCursorBox},
                                           {212, Page::kCursorBox}, {312, 512 + 4}};

TEST_F(OptionsLabelTest, LabelsEndBeforeTheNextBoxOrTheFrame)
{
    Open(u"Full screen", u"Game cursor", u"Widescreen");
    for (const auto& [label, next] : kLabels) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Font(label), Font(5)) << "one font for the row";
        // A label that isn't drawn covers nothing, so only its font matters.
        if (Drawn(label)) {
            // Leaves at least one pixel free: with the next box at 500, the label must end by 499.
            EXPECT_LE(Right(label), Left(next) - 1.0f);
        }
    }
    EXPECT_NEAR(Left(5), 379.5f, 0.5f) << "the labels stay where the page puts them";
    EXPECT_NEAR(Left(312), 637.5f, 0.5f);
    EXPECT_NE(Font(5), FindFontById(101003)) << "these texts need a smaller font than the page's";
}

TEST_F(OptionsLabelTest, ShortLabelsKeepThePagesFont)
{
    Open(u"Full", u"Cursor", u"Wide");
    // The page's own font is kept while the texts fit, so shrinking happens only on need.
    for (const auto& [label, next] : kLabels)
        EXPECT_EQ(Font(label), FindFontById(101003)) << label;
}

TEST_F(OptionsLabelTest, ALabelTooLongForAnyFontTakesTheSmallest)
{
    Open(u"Full screen, the whole of the desktop", u"Game cursor", u"Widescreen");
    EXPECT_EQ(Font(5), FindFontById(101000));
    // This label is short enough by itself, but the row shares one font, so the long first label
    // brings it down too.
    EXPECT_EQ(Font(312), FindFontById(101000));
}

} // namespace
