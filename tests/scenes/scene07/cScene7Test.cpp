#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "game/scenes/scene07/cScene7.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace scenekit_test;

namespace {

constexpr int kLocation = 127900;
constexpr int kBagCloseUp = 127901;
constexpr int kPoolCloseUp = 127902;
constexpr double kStep = 1.0 / 60.0;

int Private(int k)
{
    return ScenePrivateEvent(7, k);
}

class cScene7Test : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        WriteManifestPictures("data/scene7/");
        Tree().Write("data/scene7/text.txt",
                     Utf16LeWithBom(u"hint0=steam one\r\nhint3=steam two\r\nhint1=pool\r\n"));
        for (int id : {kHudMainGroup, kHudPanelGroup})
            Gui().AddGroup(id);
        for (int id : {cScene7::kShadowDialogue, cScene7::kLittleStoneDialogue, cScene7::kBigStoneDialogue})
            Dialogues().Add(id);
    }
    void TearDown() override
    {
        if (m_entered)
            Leave(m_scene);
        if (m_sound) {
            cSoundEngine::Destroy();
            plat::sound::Close();
            plat::sound::SetOutput(plat::sound::Output::Device);
        }
        SceneKitTest::TearDown();
    }
    void WithSound()
    {
        testsupport::VorbisSpec melody;
        melody.rate = 22050;
        melody.channels = 1;
        melody.frames = 22050 * 3;
        Tree().Write("data/scene7/melody14.ogg", testsupport::MakeVorbis(melody));
        melody.frames = 22050; // the steam and pool loops
        for (const char* loop : {"data/scene7/319.ogg", "data/scene7/326.ogg"})
            Tree().Write(loop, testsupport::MakeVorbis(melody));
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        m_sound = true;
    }
    // Frames with the sound engine's and the players' own updates, which move fades and let
    // go of unloaded sounds.
    void RunWithSound(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kStep) {
            Frame(kStep);
            cSoundEngine::Instance().Update();
            UpdateSoundPlayers(&cEventQueue::Instance());
        }
    }
    void EnterScene()
    {
        Enter(m_scene);
        m_entered = true;
    }
    void LeaveScene()
    {
        Leave(m_scene);
        m_entered = false;
    }
    void Click(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        ASSERT_NE(c, nullptr);
        cEventQueue::Instance().Post(c->GetClickEvent(0.0f, 0.0f), c, c->GetEventTag(), 0.0f);
    }
    bool Enabled(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c && c->IsEnabled();
    }
    bool Bit(int bit) { return Profile().Get().GetSceneRecord(7).GetBit(bit); }
    std::wstring LastText()
    {
        const sRecordedEvent* e = Recorder().Last(EVT_SHOW_TEXT);
        const std::wstring* text = e ? e->Payload<std::wstring>() : nullptr;
        return text ? *text : L"";
    }

    cScene7 m_scene;
    bool m_entered = false;
    bool m_sound = false;
};

TEST_F(cScene7Test, FirstVisitPlaysTheMelodyWithTheMusicHeldAndNeverAgain)
{
    WithSound();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(Bit(9));
    EXPECT_TRUE(sound.IsSceneMusicPlaying(cScene7::kTheme));
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f);

    cEventQueue::Instance().Post(EVT_SCENE_SOUND_STOPPED, nullptr, 319, 0.0f);
    RunWithSound(1.1);
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "another sound's end changes nothing";
    cEventQueue::Instance().Post(EVT_SCENE_SOUND_STOPPED, nullptr, cScene7::kTheme, 0.0f);
    RunWithSound(0.5);
    EXPECT_GT(sound.GetModifierProduct(0), 0.2f);
    EXPECT_LT(sound.GetModifierProduct(0), 0.8f) << "the music comes back over a second";
    RunWithSound(0.6);
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3);

    LeaveScene();
    RunWithSound(0.5); // the sound list lets go of unloaded sounds at its next step
    ASSERT_FALSE(sound.IsLoaded(cScene7::kTheme)) << "leaving unloads the melody";
    m_scene.Init();
    m_entered = true;
    EXPECT_FALSE(sound.IsLoaded(cScene7::kTheme)) << "the second visit never registers the melody";
    EXPECT_TRUE(sound.IsLoaded(319)) << "while the scene's other sounds are registered again";
    m_scene.SetActive(true);
    m_scene.Start();
}

TEST_F(cScene7Test, SteamWithoutTheSporesAlternatesItsComments)
{
    Profile().Found(500047).Held(500047);
    EnterScene();
    std::wstring said[3];
    for (std::wstring& text : said) {
        Click(kLocation, 600);
        text = LastText();
    }
    EXPECT_EQ(said[0], L"steam one");
    EXPECT_EQ(said[1], L"steam two");
    EXPECT_EQ(said[2], L"steam one");
    EXPECT_FALSE(Bit(0));

    LeaveScene();
    EnterScene();
    Click(kLocation, 600);
    EXPECT_EQ(LastText(), L"steam one") << "the toggle starts afresh on every visit";
}

TEST_F(cScene7Test, TheSporesClearTheSteamAfterTheSweep)
{
    Profile().Found(500044).Held(500044);
    EnterScene();
    const int steps[] = {300, 301, 500043, 500109, 500060, 500110, 4100};
    for (int id : steps)
        EXPECT_FALSE(Enabled(kLocation, id)) << id;

    Click(kLocation, 600);
    EXPECT_TRUE(Bit(0)) << "at once";
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    Run(2.95);
    EXPECT_FALSE(Enabled(kLocation, 4100));
    EXPECT_FALSE(Enabled(kLocation, 600));
    Run(0.1);
    for (int id : steps)
        EXPECT_TRUE(Enabled(kLocation, id)) << id;
    EXPECT_TRUE(Enabled(kLocation, 206));
    EXPECT_TRUE(Enabled(kLocation, 208));
}

TEST_F(cScene7Test, LeavingDuringTheSweepComesBackCleared)
{
    Profile().Found(500044).Held(500044);
    EnterScene();
    Click(kLocation, 600);
    Run(1.0);
    LeaveScene();
    Profile().Used(500044);
    EnterScene();
    for (int id : {300, 301, 500043, 500109, 500060, 500110, 4100})
        EXPECT_TRUE(Enabled(kLocation, id)) << id;
    EXPECT_FALSE(Enabled(kLocation, 600));
}

TEST_F(cScene7Test, HintsFollowTheViewAndTheProgress)
{
    struct sCase {
        const char* name;
        std::vector<int> bits;
        std::vector<int> found;
        int view; // group shown as the zoom, 0 = the location
        int event;
        float x, y;
    };
    const int all[] = {500109, 500110, 500060, 500043, 500045};
    const sCase cases[] = {
        {"steam present, spores in the bag", {}, {500044}, 0, EVT_HINT_SHOW_POS, 0.2458f, -0.1552f},
        {"big crystal first", {0}, {}, 0, EVT_HINT_SHOW_POS, -0.2398f, 0.0323f},
        {"hook in the closed bag", {0}, {500109, 500110, 500060}, 0, EVT_HINT_SHOW_POS_KEEP, -0.5721f, -0.1797f},
        {"bag close-up, bag closed", {0}, {}, kBagCloseUp, EVT_HINT_SHOW_POS, -0.0308f, 0.3345f},
        {"bag close-up, bag open", {0, 1}, {}, kBagCloseUp, EVT_HINT_SHOW_POS, -0.0248f, 0.3781f},
        {"pool close-up with the pitcher", {0}, {500006}, kPoolCloseUp, EVT_HINT_SHOW_POS, -0.094f, 0.0053f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().GetSceneRecord(7).bits = 0;
        for (int bit : c.bits)
            Profile().Bit(7, bit);
        for (int id : c.found)
            Profile().Found(id);
        EnterScene();
        if (c.view)
            Gui().ShowGroup(c.view);
        Recorder().Clear();
        cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
        const sRecordedEvent* hint = Recorder().Last(c.event);
        ASSERT_NE(hint, nullptr);
        EXPECT_NEAR(hint->Payload<cHintTarget>()->x, c.x, 1e-5);
        EXPECT_NEAR(hint->Payload<cHintTarget>()->y, c.y, 1e-5);
        LeaveScene();
        Profile().Get().foundInvObjects.clear();
    }

    // Everything done, the bag close-up open: nothing left anywhere.
    Profile().Bit(7, 0).Bit(7, 1).Bit(7, 2);
    for (int id : all)
        Profile().Found(id);
    EnterScene();
    Gui().ShowGroup(kBagCloseUp);
    Recorder().Clear();
    cEventQueue::Instance().Post(EVT_HINT_REQUEST, nullptr, -1, 0.0f);
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE)->param, 7);
}

TEST_F(cScene7Test, ReleaseCancelsTheVisitAndTheNextVisitRebuilds)
{
    Profile().Found(500044).Held(500044);
    EnterScene();
    Click(kLocation, 600); // the sweep is under way when the player leaves
    Run(0.5);
    Gui().ShowGroup(kPoolCloseUp);
    Click(kLocation, 301); // the snail starts crawling
    ASSERT_TRUE(cEventQueue::Instance().IsPending(Private(cScene7::kSweepEnd)));
    const int before = cScene7::LivePlayerCount();
    LeaveScene();
    Frame(kStep); // cancelled records leave the queue at its next step
    cEventQueue& queue = cEventQueue::Instance();
    for (int id = 127000; id < 127040; ++id)
        EXPECT_FALSE(queue.IsPending(id)) << id;
    EXPECT_FALSE(queue.IsPending(108075));
    EXPECT_FALSE(queue.IsPending(EVT_SEQUENCE_STEP));
    for (int group : {kLocation, kBagCloseUp, kPoolCloseUp})
        EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
    EXPECT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 6);
    EXPECT_EQ(cScene7::LivePlayerCount(), before - 4);

    for (int visit = 0; visit < 20; ++visit) {
        EnterScene();
        Frame(kStep);
        LeaveScene();
    }
    EXPECT_EQ(cScene7::LivePlayerCount(), before - 4) << "no players pile up over visits";

    EnterScene();
    EXPECT_NE(Gui().FindGroup(kPoolCloseUp), nullptr);
    EXPECT_NE(m_scene.GetSceneComponent(600), nullptr);
    EXPECT_EQ(m_scene.GetSceneComponent(600), Component(kLocation, 600)) << "the cache refills";
}

} // namespace
