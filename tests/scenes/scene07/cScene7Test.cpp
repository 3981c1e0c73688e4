#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/iSoundPlayer.h"
#include "game/scenes/scene07/cScene7.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "support/Utf16Bytes.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kLocation = SceneGroupId(7);
constexpr int kBagCloseUp = SceneGroupId(7, 1);
constexpr int kPoolCloseUp = SceneGroupId(7, 2);

class cScene7Test : public HandBuiltSceneTest<cScene7> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene7/");
        Tree().Write("data/scene7/text.txt",
                     Utf16LeWithBom(u"hint0=steam one\r\nhint3=steam two\r\nhint1=pool\r\nhint2=magnet\r\n"));
        for (int id : {kHudMainGroup, kHudPanelGroup})
            Gui().AddGroup(id);
        for (int id : {cScene7::kShadowDialogue, cScene7::kLittleStoneDialogue, cScene7::kBigStoneDialogue})
            Dialogues().Add(id);
    }
    void WithSound()
    {
        WriteTones("data/scene7/", {"melody14.ogg"}, 3);
        WriteTones("data/scene7/", {319, 326}); // the steam and pool loops
        // A fresh engine: tests before this one in the same process leave theirs behind.
        cSoundEngine::Destroy();
        plat::sound::Close();
        OpenSound();
    }
    // Frames with the sound engine's and the players' own updates, which move fades and let
    // go of unloaded sounds.
    void RunWithSound(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep) {
            Frame(kFrameStep);
            cSoundEngine::Instance().Update();
            UpdateSoundPlayers(&cEventQueue::Instance());
        }
    }
    // Frames at which the private step k was dispatched with the parameter.
    std::vector<int> StepFrames(int k, int param)
    {
        std::vector<int> frames;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(k) && e.param == param)
                frames.push_back(e.frame);
        return frames;
    }
    iParticleEmitter* Emitter(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        return c ? c->AsParticleEmitter() : nullptr;
    }
};

// Entering tells the HUD a location without a puzzle is in front: back leads to the river, the puzzle
// buttons and the skip off, then the normal layout.
TEST_F(cScene7Test, EnteringPutsTheHudInLocationMode)
{
    EnterScene();
    EXPECT_EQ(Recorder().LocationEvents(),
              (SceneEventRecorder::LocationEventList{{EVT_SET_BACK_TARGET, nullptr, 110072},
                                                     {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                                     {EVT_SKIP_DISABLE, nullptr, -1},
                                                     {EVT_HUD_NORMAL_MODE, nullptr, -1}}));
}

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

// The steam decides whether the pool boils: with it every bubble grows and bursts and the steam
// emitter and loop run; once it is gone (a later visit) nothing boils and both are still.
TEST_F(cScene7Test, BubblesBoilOnlyUnderTheSteam)
{
    WithSound();
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "steam cleared" : "steam present");
        Profile().Bit(7, 0, cleared).Bit(7, 9);
        EnterScene();
        cSoundEngine& sound = cSoundEngine::Instance();
        EXPECT_EQ(sound.IsSfxPlaying(319), !cleared);
        ASSERT_NE(Emitter(kLocation, 8100), nullptr);
        EXPECT_EQ(Emitter(kLocation, 8100)->IsStarted(), !cleared);
        bool grew = false, burst = false;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            Frame(kFrameStep);
            for (int k = 0; k < cScene7::kBubbles; ++k) {
                grew = grew || Visible(kLocation, 179 + k);
                burst = burst || Visible(kLocation, 188 + k);
            }
        }
        EXPECT_EQ(grew, !cleared);
        EXPECT_EQ(burst, !cleared);
        LeaveScene();
        Recorder().Clear();
    }
}

// A full bubble is seen by many growth ticks in a row; its pop (fade and burst) goes out once
// per growth, not once per tick.
TEST_F(cScene7Test, EachBubblePopsOncePerGrowth)
{
    EnterScene();
    Run(16.0);
    // The growth swings once every 2.36 s; the last bubble starts 4.8 s late.
    for (int k = 0; k < cScene7::kBubbles; ++k) {
        SCOPED_TRACE(k);
        const size_t fades = StepFrames(cScene7::kBubbleFade, k).size();
        EXPECT_GE(fades, 3u);
        EXPECT_LE(fades, 8u);
        EXPECT_EQ(StepFrames(cScene7::kBubbleBurst, k).size(), fades);
    }
}

// Bursts throw up steam puffs from a pool of twenty; each comes back after its rise.
TEST_F(cScene7Test, SteamPuffsAreTakenFromTheirPoolAndComeBack)
{
    EnterScene();
    EXPECT_EQ(m_scene.FreePuffCount(), cScene7::kPuffs);
    int fewest = cScene7::kPuffs;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        Frame(kFrameStep);
        fewest = std::min(fewest, m_scene.FreePuffCount());
        ASSERT_LE(m_scene.FreePuffCount(), cScene7::kPuffs);
    }
    EXPECT_LT(fewest, cScene7::kPuffs) << "some bursts threw a puff";
    EXPECT_GT(Recorder().Count(Step(cScene7::kPuffBack)), 0) << "and the puffs came back";
    // A puff that is not the scene's own is not taken into the pool.
    int stranger = 0;
    const int before = m_scene.FreePuffCount();
    cEventQueue::Instance().Post(Step(cScene7::kPuffBack), &stranger, -1, 0.0f);
    EXPECT_EQ(m_scene.FreePuffCount(), before);
}

// Eye 0 closes 0.2 s after the start and then stays closed 1.2 s plus its fade, open 3 s plus its
// fade, each at most 0.2 s longer.
TEST_F(cScene7Test, EyesKeepTheirOpenAndClosedTimes)
{
    EnterScene();
    Run(14.0);
    const std::vector<int> closes = StepFrames(cScene7::kEyeClose, 0);
    const std::vector<int> opens = StepFrames(cScene7::kEyeOpen, 0);
    ASSERT_GE(closes.size(), 3u);
    ASSERT_GE(opens.size(), 2u);
    for (size_t i = 0; i + 1 < closes.size() && i < opens.size(); ++i) {
        const double closed = (opens[i] - closes[i]) * kFrameStep;
        const double open = (closes[i + 1] - opens[i]) * kFrameStep;
        EXPECT_GE(closed, 1.5 - kFrameStep);
        EXPECT_LE(closed, 1.7 + 2 * kFrameStep);
        EXPECT_GE(open, 3.15 - kFrameStep);
        EXPECT_LE(open, 3.35 + 2 * kFrameStep);
    }
}

// The bag close-up: opening the bag disables its hotlink at once, the hook becomes takeable only
// when its fade has ended; taking it closes the close-up and empties the bag in the location.
TEST_F(cScene7Test, TheBagOpensAndGivesTheHookAfterItsFade)
{
    Profile().Bit(7, 0).Bit(7, 9);
    EnterScene();
    Click(kLocation, 300);
    ASSERT_TRUE(Recorder().Saw(EVT_OPEN_ZOOM));
    EXPECT_EQ(Recorder().Last(EVT_OPEN_ZOOM)->Payload<ZoomRequest>()->groupId, kBagCloseUp);
    EXPECT_TRUE(0 != (Profile().Get().GetSceneRecord(7).map_sceneDiscoveredInterests & 2));
    Gui().ShowGroup(kBagCloseUp);
    Click(kBagCloseUp, 610);
    EXPECT_TRUE(Bit(1));
    EXPECT_FALSE(Enabled(kBagCloseUp, 610)) << "at once";
    EXPECT_TRUE(Visible(kBagCloseUp, 500045));
    EXPECT_FALSE(Enabled(kBagCloseUp, 500045));
    Run(0.1);
    EXPECT_FALSE(Enabled(kBagCloseUp, 500045)) << "still fading in";
    Run(0.1);
    EXPECT_TRUE(Enabled(kBagCloseUp, 500045));

    Recorder().Clear();
    Click(kBagCloseUp, 500045);
    EXPECT_TRUE(Bit(2));
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kBagCloseUp, 500045));
    EXPECT_FALSE(0 != (Profile().Get().GetSceneRecord(7).map_sceneDiscoveredInterests & 2));
    EXPECT_FALSE(Enabled(kLocation, 300));
    EXPECT_FALSE(Visible(kLocation, 176));
}

// Only the first opening of the pool close-up starts the snail; its ambience falls to a murmur
// when the close-up closes and keeps playing.
TEST_F(cScene7Test, TheSnailCrawlsAtTheFirstOpeningOnly)
{
    WithSound();
    Profile().Bit(7, 0).Bit(7, 9);
    EnterScene();
    iGUIComponent* snail = Component(kPoolCloseUp, 615);
    ASSERT_NE(snail, nullptr);
    const Vec2 start = snail->GetCentre();
    Click(kLocation, 301);
    EXPECT_TRUE(Bit(6));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(326));
    Run(1.0);
    EXPECT_TRUE(snail->GetTransform()->IsMoving());
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(326));
    Run(28.0);
    EXPECT_FALSE(snail->GetTransform()->IsMoving()) << "eight passes, then still";
    const Vec2 end = snail->GetCentre();
    EXPECT_NEAR(end.x - start.x, 16 * pixelSizeToWorld(128, 0).x * 0.025f, 1e-3) << "sixteen steps right";

    Click(kLocation, 301);
    Run(1.0);
    EXPECT_FALSE(snail->GetTransform()->IsMoving());
    EXPECT_NEAR(snail->GetCentre().x, end.x, 1e-6);

    LeaveScene();
    EnterScene();
    Click(kLocation, 301);
    Run(1.0);
    EXPECT_FALSE(Component(kPoolCloseUp, 615)->GetTransform()->IsMoving()) << "nor on a later visit";
}

// The big steam and light pictures of the pool take the mouse only about their middle.
TEST_F(cScene7Test, ThePoolsBigGlaresTakeTheMouseOnlyAboutTheirMiddle)
{
    EnterScene();
    for (int id : {601, 602, 608}) {
        SCOPED_TRACE(id);
        iGUIComponent* c = Component(kPoolCloseUp, id);
        ASSERT_NE(c, nullptr);
        const Vec2 centre = c->GetCentre();
        const Vec2 size = *c->GetSize();
        EXPECT_TRUE(c->IsMouseOver(centre.x, centre.y));
        EXPECT_FALSE(c->IsMouseOver(centre.x + size.x * 0.2f, centre.y));
        EXPECT_FALSE(c->IsMouseOver(centre.x, centre.y + size.y * 0.2f));
    }
}

// The pool close-up's water moves from the start of the visit, open or not: the cascade's mask
// wobbles, the shine flickers and the waves grow.
TEST_F(cScene7Test, ThePoolMovesWhileItsCloseUpIsClosed)
{
    EnterScene();
    iGUIComponent* mask = Component(kPoolCloseUp, 610);
    iGUIComponent* shine = Component(kPoolCloseUp, 612);
    iGUIComponent* wave = Component(kPoolCloseUp, 606);
    ASSERT_TRUE(mask && shine && wave);
    const Vec2 waveSize = *wave->GetSize();
    float lowestV = 2.0f, highestV = 0.0f, dimmest = 2.0f, brightest = 0.0f;
    for (int frame = 0; frame < 90; ++frame) {
        Frame(kFrameStep);
        const float v = mask->GetCornerUV(0)->y;
        lowestV = std::min(lowestV, v);
        highestV = std::max(highestV, v);
        dimmest = std::min(dimmest, shine->GetAlpha());
        brightest = std::max(brightest, shine->GetAlpha());
    }
    EXPECT_FALSE(Gui().IsGroupShown(kPoolCloseUp));
    EXPECT_GT(highestV - lowestV, 0.02f) << "the mask's lower edge wobbles";
    EXPECT_LE(highestV, 1.025f + 1e-4f);
    EXPECT_GE(lowestV, 0.975f - 1e-4f);
    EXPECT_GT(brightest - dimmest, 0.2f) << "the shine flickers between 0.6 and 1";
    EXPECT_GT(wave->GetSize()->x, waveSize.x * 1.2f) << "the wave spreads";
}

// Taking a crystal silences its stone; the next visit makes no video for that stone and keeps
// the crystal's hotlink off, while the other stone still talks.
TEST_F(cScene7Test, ATakenCrystalSilencesItsStoneForGood)
{
    Profile().Bit(7, 0).Bit(7, 9);
    EnterScene();
    EXPECT_TRUE(Dialogues().IsPlaying(cScene7::kBigStoneDialogue));
    EXPECT_TRUE(Dialogues().IsPlaying(cScene7::kLittleStoneDialogue));
    Click(kLocation, 500109);
    EXPECT_TRUE(Bit(7));
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kLocation, 500109));
    EXPECT_FALSE(Dialogues().IsPlaying(cScene7::kBigStoneDialogue));
    EXPECT_FALSE(Enabled(kLocation, 500109));

    LeaveScene();
    Profile().Found(500109);
    EnterScene();
    EXPECT_EQ(Component(kLocation, cScene7::kBigStoneDialogue), nullptr);
    EXPECT_FALSE(Enabled(kLocation, 500109));
    EXPECT_TRUE(Enabled(kLocation, 500110));
    EXPECT_NE(Component(kLocation, cScene7::kLittleStoneDialogue), nullptr);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene7::kLittleStoneDialogue));
}

// A magnet or maze stone taken on an earlier visit is not offered again.
TEST_F(cScene7Test, PickUpsTakenEarlierStayGone)
{
    Profile().Bit(7, 0).Bit(7, 4).Bit(7, 5).Bit(7, 9).Found(500043).Found(500060);
    EnterScene();
    for (int id : {500043, 500060}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Visible(kLocation, id));
        EXPECT_FALSE(Enabled(kLocation, id));
    }
    EXPECT_TRUE(Enabled(kLocation, 500109)) << "what is still there stays on offer";
}

// The shadow shows itself 2 s after the start, then again after its clip and a pause of 4 to 8 s.
TEST_F(cScene7Test, TheShadowComesBackAfterItsClipAndAPause)
{
    Profile().Bit(7, 9);
    EnterScene();
    ASSERT_NE(m_scene.GetShadowPlayer(), nullptr);
    EXPECT_NEAR(RunUntil(Step(cScene7::kShadow), 3.0), 2.0, 0.05);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene7::kShadowDialogue));
    Dialogues().End(cScene7::kShadowDialogue);
    const double next = RunUntil(Step(cScene7::kShadow), 20.0);
    EXPECT_GE(next, 4.0 + m_scene.GetShadowDuration() - 0.05);
    EXPECT_LE(next, 8.0 + m_scene.GetShadowDuration() + 0.05);
}

TEST_F(cScene7Test, ReleaseCancelsTheVisitAndTheNextVisitRebuilds)
{
    Profile().Found(500044).Held(500044);
    EnterScene();
    Click(kLocation, 600); // the sweep is under way when the player leaves
    Run(0.5);
    Gui().ShowGroup(kPoolCloseUp);
    Click(kLocation, 301); // the snail starts crawling
    ASSERT_TRUE(cEventQueue::Instance().IsPending(Step(cScene7::kSweepEnd)));
    // The visit's players, puffs, ripples and dust.
    const int made = m_scene.GetVisitObjectCount();
    ASSERT_GT(made, 0);
    ASSERT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "dust and puffs are under way";
    LeaveScene();
    Frame(kFrameStep); // cancelled records leave the queue at its next step
    cEventQueue& queue = cEventQueue::Instance();
    for (int id = Step(0); id < Step(40); ++id)
        EXPECT_FALSE(queue.IsPending(id)) << id;
    EXPECT_FALSE(queue.IsPending(108075));
    EXPECT_FALSE(queue.IsPending(EVT_SEQUENCE_STEP));
    EXPECT_FALSE(queue.IsPending(EVT_CALLBACK)) << "the dust's and the puffs' callbacks went with them";
    for (int group : {kLocation, kBagCloseUp, kPoolCloseUp})
        EXPECT_EQ(Gui().FindGroup(group), nullptr) << group;
    EXPECT_TRUE(Recorder().Saw(EVT_FOOTSTEPS));
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 6);
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);

    for (int visit = 0; visit < 20; ++visit) {
        EnterScene();
        Frame(kFrameStep);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), made) << "no players pile up over visits";
        LeaveScene();
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    }

    EnterScene();
    EXPECT_NE(Gui().FindGroup(kPoolCloseUp), nullptr);
    EXPECT_NE(m_scene.GetSceneComponent(600), nullptr);
    EXPECT_EQ(m_scene.GetSceneComponent(600), Component(kLocation, 600)) << "the cache refills";
}

// The sounds of the item uses as clips, on an engine of their own.
class cScene7ItemTest : public cScene7Test {
protected:
    void SetUp() override
    {
        cScene7Test::SetUp();
        WriteTones("data/scene7/", {323, 324, 327});
        WithSound();
        Profile().Bit(7, 0).Bit(7, 9);
    }
    bool Interest(int bit) { return (Profile().Get().GetSceneRecord(7).map_sceneDiscoveredInterests >> bit) & 1; }
};

// Holding the pitcher over the pool takes the shrink water: the close-up closes, the water
// flies to the bag from the pool's hidden hotlink and the way to the pool closes for good.
TEST_F(cScene7ItemTest, ThePitcherTakesTheShrinkWaterFromThePool)
{
    Profile().Found(500006).Held(500006);
    EnterScene();
    Click(kLocation, 301);
    EXPECT_TRUE(Interest(0)) << "the pool has work left";
    Gui().ShowGroup(kPoolCloseUp);
    Recorder().Clear();
    Click(kPoolCloseUp, 710);
    EXPECT_TRUE(Bit(3));
    EXPECT_FALSE(Interest(0));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(327));
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_TRUE(Recorder().Saw(EVT_ZOOM_CLOSE));
    const sRecordedEvent* water = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->data, Component(kPoolCloseUp, 500073));
    EXPECT_EQ(water->param, -1);
    EXPECT_FALSE(Enabled(kLocation, 301));
    EXPECT_FALSE(Visible(kLocation, 301));

    LeaveScene();
    Profile().Held(-1).Used(500006).Found(500073);
    EnterScene();
    EXPECT_FALSE(Enabled(kLocation, 301)) << "the pool stays closed on later visits";
    EXPECT_TRUE(Enabled(kLocation, 300)) << "while the bag is still there";
}

// Anything but the pitcher over the pool only says so.
TEST_F(cScene7ItemTest, ThePoolRefusesAnythingButThePitcher)
{
    for (int held : {-1, 500047, 500044}) {
        SCOPED_TRACE(held);
        Profile().Held(held);
        EnterScene();
        Gui().ShowGroup(kPoolCloseUp);
        Recorder().Clear();
        Click(kPoolCloseUp, 710);
        EXPECT_EQ(LastText(), L"pool");
        EXPECT_FALSE(Bit(3));
        EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
        EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
        EXPECT_FALSE(Recorder().Saw(EVT_ZOOM_CLOSE));
        EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(327));
        EXPECT_TRUE(Enabled(kLocation, 301));
        LeaveScene();
    }
}

// The net catches the magnet once; without it the magnet clinks and the scene says why.
TEST_F(cScene7ItemTest, TheNetCatchesTheMagnetOnce)
{
    struct sCase {
        const char* name;
        int held;
        bool caught;
        int sound;
    };
    const sCase cases[] = {
        {"nothing held", -1, false, 323},
        {"the spores", 500044, false, 323},
        {"the net", 500047, true, 324},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Get().GetSceneRecord(7).SetBit(4, false);
        Profile().Get().GetSceneRecord(7).SetBit(5, false);
        Profile().Held(c.held);
        EnterScene();
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.StopSfx(323, 0.0f);
        sound.StopSfx(324, 0.0f);
        Recorder().Clear();
        Click(kLocation, 500043);
        EXPECT_TRUE(sound.IsSfxPlaying(c.sound));
        EXPECT_FALSE(sound.IsSfxPlaying(c.sound == 323 ? 324 : 323));
        EXPECT_EQ(Bit(4), c.caught);
        EXPECT_EQ(Bit(5), c.caught);
        EXPECT_EQ(Recorder().Saw(EVT_USE_HELD_ITEM), c.caught);
        const sRecordedEvent* magnet = Recorder().Last(EVT_COLLECT_ITEM);
        if (c.caught) {
            ASSERT_NE(magnet, nullptr);
            EXPECT_EQ(magnet->data, Component(kLocation, 500043));
            EXPECT_EQ(magnet->param, kItemTargetTag) << "the click's param";
            EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
        } else {
            EXPECT_EQ(magnet, nullptr);
            EXPECT_EQ(LastText(), L"magnet");
        }
        LeaveScene();
    }

    // Caught already: a second click does nothing at all.
    Profile().Held(500047);
    EnterScene();
    Recorder().Clear();
    cSoundEngine::Instance().StopSfx(323, 0.0f);
    cSoundEngine::Instance().StopSfx(324, 0.0f);
    Click(kLocation, 500043);
    EXPECT_FALSE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Recorder().Saw(EVT_SHOW_TEXT));
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(324));
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(323));
}

// Pressing a hidden figure records it with its number and hides both its pictures, on this
// visit and every later one.
TEST_F(cScene7Test, APressedFigureIsRecordedAndStaysHidden)
{
    struct sCase {
        int step, shown, pressed, bit, number;
    };
    const sCase cases[] = {
        {cScene7::kFigure1, 205, 206, 10, 12},
        {cScene7::kFigure2, 207, 208, 11, 10},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.pressed);
        Profile().Get().GetSceneRecord(7).bits = 0;
        Profile().Bit(7, 0).Bit(7, 9);
        EnterScene();
        ASSERT_TRUE(Enabled(kLocation, c.pressed));
        const int other = c.pressed == 206 ? 208 : 206;
        Recorder().Clear();
        Post(Step(c.step), Component(kLocation, c.pressed), -1);
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        const CollectibleFound* record = found->Payload<CollectibleFound>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->window, Component(kLocation, c.pressed));
        EXPECT_EQ(record->texture, nullptr);
        EXPECT_EQ(record->lift, c.number);
        EXPECT_EQ(record->variant, -1);
        EXPECT_TRUE(Bit(c.bit));
        EXPECT_FALSE(Bit(c.bit == 10 ? 11 : 10));
        EXPECT_FALSE(Visible(kLocation, c.shown));
        EXPECT_FALSE(Visible(kLocation, c.pressed));
        EXPECT_FALSE(Enabled(kLocation, c.pressed));
        EXPECT_TRUE(Enabled(kLocation, other)) << "the other figure is still there";

        LeaveScene();
        EnterScene();
        EXPECT_FALSE(Visible(kLocation, c.shown));
        EXPECT_FALSE(Visible(kLocation, c.pressed));
        EXPECT_FALSE(Enabled(kLocation, c.pressed));
        EXPECT_TRUE(Visible(kLocation, c.pressed == 206 ? 207 : 205));
        LeaveScene();
    }
}

} // namespace
