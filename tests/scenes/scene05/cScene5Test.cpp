#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/scenes/scene05/cScene5.h"
#include "game/scenes/scene05/cSparrowFlock.h"
#include "game/state/cSceneRecord.h"
#include "platform/audio/SoundSystem.h"
#include "platform/os/Random.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <set>

using namespace scenekit_test;

namespace {

constexpr int kLocation = SceneGroupId(5);
constexpr int kPhoenix = 500024;
constexpr int kRustRemover = 500029;

class cScene5Test : public HandBuiltSceneTest<cScene5> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene5/");
        Dialogues().Add(cScene5::kGreetingDialogue, Step(cScene5::kGreetingOver));
        Dialogues().Add(cScene5::kStarDialogue, Step(cScene5::kStarOffer));
        Dialogues().Add(cScene5::kPhoenixDialogue, Step(cScene5::kPhoenixTalkOver));
        Dialogues().Add(cScene5::kWhistleDialogue, Step(cScene5::kWhistleTalkOver));
        Dialogues().Add(cScene5::kEggDialogue);
        Dialogues().Add(cScene5::kIdleDialogue);
    }

    void WithSound()
    {
        WriteTones("data/Scene5/", {"melody7.ogg", "224.ogg"}, 3);
        OpenSound();
    }
    // The steps of the perched birds still pending go; the hops already under way stay.
    void StopBirdLoops() { cEventQueue::Instance().CancelPendingInRange(Step(cScene5::kBirdAStart), Step(cScene5::kHop - 1)); }
    void PostStep(int k, int param = -1) { cEventQueue::Instance().Post(Step(k), nullptr, param, 0.0f); }
    Vec2 PixelOf(int id) { return worldToScreen(*Component(id)->GetPosition()); }
    // The location's component and a click on it.
    using HandBuiltSceneTest::Click;
    using HandBuiltSceneTest::Component;
    iGUIComponent* Component(int id) { return Component(kLocation, id); }
    void Click(int id) { Click(kLocation, id); }
    bool InputBlocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f) && !Gui().IsPointInInputRects(-0.99f, 0.99f); }
};

TEST_F(cScene5Test, FirstVisitBlocksInputThenPlaysTheMelodyAndTheGreeting)
{
    WithSound();
    EnterScene();
    cSoundEngine& sound = cSoundEngine::Instance();
    EXPECT_TRUE(InputBlocked());
    EXPECT_FALSE(Bit(0));

    EXPECT_NEAR(RunUntil(108093, 2.0), 1.0, 0.05);
    EXPECT_TRUE(sound.IsSceneMusicPlaying(7000));
    EXPECT_EQ(sound.GetModifierProduct(0), 0.0f) << "the soundtrack falls silent under the melody";
    EXPECT_TRUE(InputBlocked());

    EXPECT_NEAR(RunUntil(Step(cScene5::kDialogue), 1.0), 0.5, 0.05);
    EXPECT_EQ(Recorder().Last(Step(cScene5::kDialogue))->param, cScene5::kGreetingDialogue);
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kGreetingDialogue));
    EXPECT_TRUE(InputBlocked()) << "input stays blocked until 1.6 s";
    Run(0.12);
    EXPECT_FALSE(InputBlocked());
}

// The melody's own end gives the soundtrack back, but a scene left while the melody plays
// never hears that end: leaving must give it back itself.
// Leaving while the remover falls or the first visit holds the mouse: the step that would
// give it back is cancelled, so leaving gives it back.
TEST_F(cScene5Test, LeavingWhileTheMouseIsHeldGivesItBack)
{
    struct sCase {
        const char* name;
        bool firstVisit;
    };
    for (const sCase& c : {sCase{"first visit", true}, sCase{"remover falling", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.firstVisit)
            Profile().Bit(5, 0).Bit(5, 5);
        EnterScene();
        if (c.firstVisit)
            Run(0.5);
        else
            ASSERT_GE(RunUntil(Step(cScene5::kRustFalls), 3.0), 0.0);
        ASSERT_TRUE(InputBlocked());
        LeaveScene();
        EXPECT_FALSE(InputBlocked());
        Run(2.0);
        EXPECT_FALSE(InputBlocked());
    }
}

// The gnome's idle loop plays as long as the scene is shown; left playing, it would still run
// on the next visit and its late end would hide that visit's gnome.
TEST_F(cScene5Test, LeavingStopsTheScenesDialogues)
{
    Profile().Bit(5, 0).Found(kPhoenix).Held(kPhoenix);
    EnterScene();
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kIdleDialogue));
    Click(6);
    Run(0.6);
    ASSERT_TRUE(Dialogues().IsPlaying(cScene5::kPhoenixDialogue));
    LeaveScene();
    EXPECT_FALSE(Dialogues().IsPlaying(cScene5::kIdleDialogue));
    EXPECT_FALSE(Dialogues().IsPlaying(cScene5::kPhoenixDialogue));
    EXPECT_FALSE(Recorder().Saw(Step(cScene5::kPhoenixTalkOver))) << "a dialogue cut short earns nothing";
    EnterScene();
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kIdleDialogue));
}

// A later visit shows what the record holds: the turned valve opens the way to the latch and
// the taken seed bares the slide, each with its sparkle, as when they were solved.
TEST_F(cScene5Test, ALaterVisitRestoresTheSparklesOfTheValveAndTheSlide)
{
    constexpr int kIncubator = SceneGroupId(5, 1);
    constexpr int kFeeder = SceneGroupId(5, 2);
    auto sparkleOn = [this](int group, int id) -> const cSparkleInfo* {
        const cSparkleInfo* found = nullptr;
        for (const sRecordedEvent& e : Recorder().All())
            if (const cSparkleInfo* s = e.Payload<cSparkleInfo>(); s && s->target == Component(group, id))
                found = s;
        return found;
    };
    auto expectSparkleAt = [&](int group, int id, int x, int y) {
        SCOPED_TRACE(id);
        const cSparkleInfo* s = sparkleOn(group, id);
        ASSERT_NE(s, nullptr);
        const Vec2 at = pixelToWorld(x, y);
        EXPECT_FLOAT_EQ(s->x, at.x);
        EXPECT_FLOAT_EQ(s->y, at.y);
    };
    Profile().Bit(5, 0).Found(500021).Used(500021).Found(500023);
    EnterScene();
    Frame(kFrameStep);
    EXPECT_EQ(sparkleOn(kLocation, 2), nullptr) << "the valve is not yet turned";
    LeaveScene();
    Frame(kFrameStep);

    Profile().Bit(5, 3);
    Recorder().Clear();
    EnterScene();
    Frame(kFrameStep);
    expectSparkleAt(kIncubator, 3193, 460, 190);
    expectSparkleAt(kLocation, 2, 937, 358);
    expectSparkleAt(kIncubator, 3194, 458, 379);
    expectSparkleAt(kFeeder, 500033, 510, 186);
    EXPECT_TRUE(Component(kLocation, 2)->IsEnabled());
    EXPECT_TRUE(Component(kIncubator, 3194)->IsEnabled());
    EXPECT_FALSE(Component(kIncubator, 3193)->IsEnabled()) << "a turned valve turns no more";
    EXPECT_FALSE(Component(kLocation, 0)->IsEnabled());
    EXPECT_FLOAT_EQ(Component(kIncubator, 3200)->GetAlpha(), 1.0f);
    EXPECT_TRUE(Component(kFeeder, 500033)->IsEnabled());
    EXPECT_FALSE(Component(kFeeder, 500023)->IsEnabled());
    EXPECT_TRUE(Component(kFeeder, 3209)->IsVisible());
}

// The seed bares the slide in the feeder; the slide, taken too, leaves the groove empty and
// the feeder shut, then and on the visits after.
TEST_F(cScene5Test, TheFeederGivesTheSeedThenTheSlide)
{
    constexpr int kFeeder = SceneGroupId(5, 2);
    Profile().Bit(5, 0);
    EnterScene();
    Click(kFeeder, 500023);
    Frame(kFrameStep);
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kFeeder, 500023));
    EXPECT_FALSE(Component(kFeeder, 500023)->IsEnabled());
    EXPECT_TRUE(Component(kFeeder, 500033)->IsEnabled());
    EXPECT_TRUE(Component(kFeeder, 3209)->IsVisible());
    EXPECT_TRUE(Component(2060)->IsVisible());

    Click(kFeeder, 500033);
    Frame(kFrameStep);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kFeeder, 500033));
    EXPECT_FALSE(Component(kFeeder, 500033)->IsEnabled());
    EXPECT_FALSE(Component(kFeeder, 3209)->IsVisible());
    EXPECT_FALSE(Component(2060)->IsVisible());
    EXPECT_FALSE(Component(1)->IsEnabled());
    LeaveScene();
    Frame(kFrameStep);

    Profile().Found(500023).Found(500033);
    EnterScene();
    EXPECT_TRUE(Component(kFeeder, 3208)->IsVisible());
    EXPECT_TRUE(Component(2059)->IsVisible());
    EXPECT_FALSE(Component(kFeeder, 3209)->IsVisible());
    EXPECT_FALSE(Component(2060)->IsVisible());
    EXPECT_FALSE(Component(kFeeder, 500023)->IsEnabled());
    EXPECT_FALSE(Component(kFeeder, 500033)->IsEnabled());
    EXPECT_FALSE(Component(1)->IsEnabled());
}

TEST_F(cScene5Test, ALaterVisitSkipsTheGreeting)
{
    Profile().Bit(5, 0);
    EnterScene();
    EXPECT_FALSE(InputBlocked());
    Run(2.0);
    EXPECT_FALSE(Recorder().Saw(108093));
    EXPECT_FALSE(Recorder().Saw(Step(cScene5::kDialogue)));
    EXPECT_TRUE(Bit(5)) << "the greeting is over, the vent may knock the remover down";
}

// Bit 5 set, bit 6 clear and the location active: the vent loop takes vent 3, whose puff
// knocks the rust remover down in sixteen frames that block input until the last.
TEST_F(cScene5Test, VentThreeKnocksTheRustRemoverDown)
{
    Profile().Bit(5, 0).Bit(5, 5);
    EnterScene();
    ASSERT_GE(RunUntil(Step(cScene5::kVentPuff), 3.0), 0.0);
    EXPECT_EQ(Recorder().Last(Step(cScene5::kVentPuff))->param, 3);
    ASSERT_TRUE(Recorder().Saw(Step(cScene5::kRustFalls)));
    EXPECT_TRUE(Bit(6));
    EXPECT_TRUE(InputBlocked());
    iGUIComponent* hotlink = Component(kRustRemover);
    ASSERT_NE(hotlink, nullptr);

    const int firstFrame = Recorder().GetFrame();
    double elapsed = 0.0;
    while (Recorder().Count(Step(cScene5::kRustFrame)) < 16 && elapsed < 3.0) {
        EXPECT_FALSE(hotlink->IsEnabled());
        EXPECT_TRUE(InputBlocked());
        Frame(kFrameStep);
        elapsed += kFrameStep;
    }
    EXPECT_EQ(Recorder().Count(Step(cScene5::kRustFrame)), 16);
    // Frame a stays its own time before frame a + 1 shows.
    int previousFrame = -1, previousParam = -1;
    for (const sRecordedEvent& e : Recorder().All()) {
        if (e.id != Step(cScene5::kRustFrame))
            continue;
        EXPECT_EQ(e.param, previousParam + 1);
        if (previousParam >= 0) {
            const double gap = (e.frame - previousFrame) * kFrameStep;
            EXPECT_GE(gap, cScene5::kRustFrameTimes[previousParam] - 1e-6) << "frame " << previousParam;
            EXPECT_LE(gap, cScene5::kRustFrameTimes[previousParam] + kFrameStep + 1e-6) << "frame " << previousParam;
        }
        previousFrame = e.frame;
        previousParam = e.param;
    }
    float total = 0.0f;
    for (float t : cScene5::kRustFrameTimes)
        total += t;
    EXPECT_NEAR(total, 1.217f, 1e-4f);
    // Each step waits its frame time from the frame it runs in, so a step can lose a frame.
    const double fell = (Recorder().Last(Step(cScene5::kRustFrame))->frame - firstFrame) * kFrameStep;
    EXPECT_GE(fell, 1.217 - kFrameStep);
    EXPECT_LE(fell, 1.217 + 16 * kFrameStep);
    EXPECT_TRUE(hotlink->IsEnabled());
    EXPECT_FALSE(InputBlocked());
    for (int id = 1040; id < 1055; ++id)
        EXPECT_FALSE(Component(id)->IsVisible()) << id;
    EXPECT_TRUE(Component(1055)->IsVisible());

    Click(kRustRemover);
    Frame(kFrameStep);
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, hotlink);
    EXPECT_FALSE(hotlink->IsEnabled());
}

TEST_F(cScene5Test, VentThreeStaysStillBeforeTheRemoverFallsUnlessItKnocksItDown)
{
    // The remover was taken on an earlier visit without the fall (bit 6 clear): no forced puff.
    Profile().Bit(5, 0).Found(kRustRemover);
    EnterScene();
    Run(40.0);
    const int puffs = Recorder().Count(Step(cScene5::kVentPuff));
    EXPECT_GE(puffs, 4);
    int last = -1;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == Step(cScene5::kVentPuff)) {
            EXPECT_NE(e.param, 3);
            EXPECT_NE(e.param, last) << "the same vent twice in a row";
            last = e.param;
        }
    EXPECT_FALSE(Bit(6));
}

TEST_F(cScene5Test, ARemoverAlreadyFallenLiesAtTheBottomWithoutItsFrames)
{
    Profile().Bit(5, 0).Bit(5, 6);
    EnterScene();
    for (int id = 1040; id < 1055; ++id)
        EXPECT_EQ(Component(id), nullptr) << id;
    ASSERT_NE(Component(1055), nullptr);
    EXPECT_TRUE(Component(1055)->IsVisible());
    EXPECT_TRUE(Component(kRustRemover)->IsEnabled());
    EXPECT_NEAR(RunUntil(Step(cScene5::kDrip), 1.0), 0.5, 0.05);
}

// The greeting clip pauses the vents a little before it ends; when the greeting dialogue
// ends first, that pause goes with it instead of stopping the vents for the whole visit.
TEST_F(cScene5Test, TheGreetingsVentPauseEndsWithTheGreeting)
{
    Profile().Bit(5, 0);
    EnterScene();
    cEventQueue::Instance().Post(Step(cScene5::kVentPause), nullptr, -1, 6.0f);
    Run(1.0);
    cEventQueue::Instance().Post(Step(cScene5::kGreetingOver), nullptr, -1, 0.0f);
    Run(1.0);
    const int before = Recorder().Count(Step(cScene5::kVentPuff));
    Run(30.0);
    EXPECT_FALSE(Recorder().Saw(Step(cScene5::kVentPause)));
    EXPECT_GE(Recorder().Count(Step(cScene5::kVentPuff)) - before, 3) << "the vents go on puffing";
}

TEST_F(cScene5Test, ThePhoenixOnTheGnomeEarnsTheMetalStar)
{
    WithSound();
    Profile().Bit(5, 0).Found(kPhoenix).Held(kPhoenix);
    EnterScene();
    Run(0.1);
    Click(6);
    Frame(kFrameStep);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(224));
    EXPECT_TRUE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(Bit(8));
    EXPECT_FALSE(Component(6)->IsEnabled());
    EXPECT_FALSE(Component(5)->IsEnabled());
    EXPECT_TRUE(Recorder().Saw(Step(cScene5::kPhoenixIdle)));

    EXPECT_NEAR(RunUntil(Step(cScene5::kDialogue), 1.0), 0.5 - kFrameStep, 0.05);
    EXPECT_EQ(Recorder().Last(Step(cScene5::kDialogue))->param, cScene5::kPhoenixDialogue);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kPhoenixDialogue));
    Dialogues().End(cScene5::kPhoenixDialogue);
    Frame(kFrameStep);
    ASSERT_TRUE(Recorder().Saw(Step(cScene5::kPhoenixTalkOver)));
    EXPECT_NEAR(RunUntil(Step(cScene5::kStarReward), 2.0), 1.0, 0.05);
    Frame(kFrameStep);
    ASSERT_TRUE(Recorder().Saw(EVT_COLLECT_ITEM));
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(500052));
    EXPECT_FALSE(Component(29)->IsVisible());
}

TEST_F(cScene5Test, TheGnomeRefusesAnythingButThePhoenix)
{
    Profile().Bit(5, 0).Found(kRustRemover).Held(kRustRemover);
    EnterScene();
    Click(6);
    Frame(kFrameStep);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_FALSE(Bit(8));
    EXPECT_TRUE(Recorder().Saw(EVT_SHOW_TEXT));
}

// Scene 54 solved for the first time: the close-up opens by itself the next frame and its
// cover 0.3 s later; then the feather, then the book, then the egg slot become available.
TEST_F(cScene5Test, TheSolvedLatchOpensTheIncubatorFeatherThenBookThenEgg)
{
    constexpr int kIncubator = SceneGroupId(5, 1);
    Profile().Bit(5, 0).Bit(5, 3).Bit(54, 1).Used(500021).Found(500096).Held(500029);
    EnterScene();
    EXPECT_TRUE(Bit(4));
    EXPECT_FALSE(Recorder().Saw(Step(cScene5::kIncubator)));
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(Step(cScene5::kIncubator)));
    EXPECT_NEAR(RunUntil(Step(cScene5::kIncubatorOpens), 1.0), 0.3 - kFrameStep, 0.05);
    cGUIMenu* closeUp = Gui().FindGroup(kIncubator);
    ASSERT_NE(closeUp, nullptr);
    iGUIComponent* feather = closeUp->GetComponent(500056);
    iGUIComponent* book = closeUp->GetComponent(500111);
    iGUIComponent* slot = closeUp->GetComponent(3195);
    EXPECT_FALSE(feather->IsEnabled());
    EXPECT_NEAR(RunUntil(Step(cScene5::kFeatherReady), 2.0), 1.08, 0.05);
    EXPECT_TRUE(feather->IsEnabled());
    EXPECT_FALSE(book->IsEnabled());

    cEventQueue::Instance().Post(feather->GetClickEvent(0.0f, 0.0f), feather, 0, 0.0f);
    Frame(kFrameStep);
    Frame(kFrameStep);
    EXPECT_FALSE(feather->IsEnabled());
    EXPECT_TRUE(book->IsEnabled());
    EXPECT_FALSE(slot->IsEnabled());
    cEventQueue::Instance().Post(book->GetClickEvent(0.0f, 0.0f), book, 0, 0.0f);
    Frame(kFrameStep);
    Frame(kFrameStep);
    EXPECT_TRUE(slot->IsEnabled());

    // The wrong object on the slot only shows its text.
    cEventQueue::Instance().Post(slot->GetClickEvent(0.0f, 0.0f), slot, kItemTargetTag, 0.0f);
    Frame(kFrameStep);
    EXPECT_FALSE(Recorder().Saw(EVT_HELD_ITEM_CONSUMED));
    EXPECT_TRUE(slot->IsEnabled());
    EXPECT_FALSE(Bit(9));
}

// The egg found with the feather and the book, but not yet in its slot: the gnome speaks of it
// a second after the scene starts.
TEST_F(cScene5Test, AnEggNotYetPlacedStartsItsTalk)
{
    Profile().Bit(5, 0).Found(500096).Found(500056).Found(500111);
    EnterScene();
    const double at = RunUntil(Step(cScene5::kDialogue), 2.0);
    EXPECT_NEAR(at, 1.0, 0.05);
    EXPECT_EQ(Recorder().Last(Step(cScene5::kDialogue))->param, cScene5::kEggDialogue);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kEggDialogue));
}

// The star answers with the gnome's talk, then with a remark; the remark gives the star and
// the gnome back 0.3 s later, the talk only through its end.
TEST_F(cScene5Test, TheStarAlternatesTalkAndRemark)
{
    Profile().Bit(5, 0);
    EnterScene();
    Run(0.1);
    ASSERT_TRUE(Component(5)->IsEnabled());
    Click(5);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kStarDialogue));
    EXPECT_TRUE(Bit(7));
    EXPECT_FALSE(Component(5)->IsEnabled());
    EXPECT_FALSE(Component(6)->IsEnabled());
    Run(1.0);
    EXPECT_FALSE(Component(5)->IsEnabled()) << "only the talk's end gives the star back";
    Dialogues().End(cScene5::kStarDialogue);
    Frame(kFrameStep);
    EXPECT_TRUE(Component(5)->IsEnabled());

    const int texts = Recorder().Count(EVT_SHOW_TEXT);
    Click(5);
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), texts + 1);
    EXPECT_FALSE(Dialogues().IsPlaying(cScene5::kStarDialogue));
    EXPECT_FALSE(Component(5)->IsEnabled());
    EXPECT_NEAR(RunUntil(Step(cScene5::kStarOffer), 1.0), 0.3, 0.05);
    EXPECT_TRUE(Component(5)->IsEnabled());
    EXPECT_TRUE(Component(6)->IsEnabled());
    Click(5);
    EXPECT_TRUE(Dialogues().IsPlaying(cScene5::kStarDialogue)) << "and the talk again";
}

// Birds B and E hop twice per turn and bird D three times: out from where they sit, and on
// their next turn back again; bird D first shows the body that faces the way it goes.
TEST_F(cScene5Test, PerchedBirdsHopOutAndBack)
{
    Profile().Bit(5, 0);
    EnterScene();
    StopBirdLoops();
    struct sCase {
        const char* name;
        int step;
        int window; // a window of the bird that moves with it
        int hops;
        float dx, dy; // pixels per hop
    };
    const sCase cases[] = {
        {"bird B", cScene5::kBirdBHop, 3067, 2, 6.0f, 0.0f},
        {"bird D", cScene5::kBirdDHop, 3079, 3, 9.0f, -1.0f},
        {"bird E", cScene5::kBirdEHop, 3082, 2, 1.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cHopRecord* record = m_scene.FindHopRecord(c.window);
        ASSERT_NE(record, nullptr);
        const Vec2 start = PixelOf(c.window);
        for (int turn = 0; turn < 2; ++turn) {
            PostStep(c.step);
            StopBirdLoops();
            if (c.step == cScene5::kBirdDHop) {
                const bool right = turn == 0;
                EXPECT_EQ(m_scene.GetBirdDFacing(), right ? 1 : 0);
                EXPECT_EQ(Component(3071)->IsVisible(), right);
                EXPECT_EQ(Component(3076)->IsVisible(), !right);
            }
            Run(3.0);
            const int away = turn == 0 ? c.hops : 0;
            EXPECT_EQ(record->counter, away) << "turn " << turn;
            const Vec2 at = PixelOf(c.window);
            EXPECT_NEAR(at.x, start.x + away * c.dx, 0.05) << "turn " << turn;
            EXPECT_NEAR(at.y, start.y + away * c.dy, 0.05) << "turn " << turn;
        }
    }
}

// A count below 1 at the head of a loop goes back to the bird's choosing step; in the step
// that undoes a movement it ends that sequence.
TEST_F(cScene5Test, ABirdsLastCountEndsItsSequence)
{
    Profile().Bit(5, 0);
    EnterScene();
    struct sCase {
        int step;
        int next; // -1: nothing follows
    };
    const sCase cases[] = {
        {cScene5::kBirdBNod, cScene5::kBirdBPostureBack}, {cScene5::kBirdDNod, cScene5::kBirdDChoose},
        {cScene5::kBirdEPeck, cScene5::kBirdEChoose},      {cScene5::kBirdEWag, cScene5::kBirdEChoose},
        {cScene5::kBirdFNod, cScene5::kBirdFStart},        {cScene5::kBirdAPeck, -1},
        {cScene5::kBirdDNodBack, -1},                      {cScene5::kBirdEPeckUp, -1},
        {cScene5::kBirdFNodBack, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.step);
        StopBirdLoops();
        Run(1.0);
        const std::size_t before = Recorder().All().size();
        PostStep(c.step, 0);
        Run(1.5);
        int first = -1;
        for (std::size_t i = before; i < Recorder().All().size() && first < 0; ++i) {
            const int id = Recorder().All()[i].id;
            if (id >= Step(cScene5::kBirdAStart) && id < Step(cScene5::kHop) && id != Step(c.step))
                first = id;
        }
        EXPECT_EQ(first, c.next < 0 ? -1 : Step(c.next));
    }
}

// With a damping of 0.9 a swing of 6 degrees dies below 0.1 degree after 39 swings, one every
// 0.2 s; then the bird chooses again.
TEST_F(cScene5Test, BirdATailSwingDiesAway)
{
    Profile().Bit(5, 0);
    EnterScene();
    StopBirdLoops();
    m_scene.SetBirdADamping(0.9f);
    const int before = Recorder().Count(Step(cScene5::kBirdATail));
    PostStep(cScene5::kBirdATail, std::bit_cast<int>(6.0f));
    ASSERT_GE(RunUntil(Step(cScene5::kBirdAChoose), 12.0), 0.0);
    StopBirdLoops();
    EXPECT_EQ(Recorder().Count(Step(cScene5::kBirdATail)) - before, 39);
    const float last = std::bit_cast<float>(Recorder().Last(Step(cScene5::kBirdATail))->param);
    EXPECT_GT(std::fabs(last), 0.1f);
    EXPECT_LE(std::fabs(0.9f * last), 0.1f);
    iGUIComponent* tail = Component(3065);
    EXPECT_NEAR(tail->GetRotation(), degToRad(last), 1e-4f) << "the tail rests at the last swing";
}

TEST_F(cScene5Test, ThePhoenixNeverFluttersDuringATailSwish)
{
    Profile().Bit(5, 0).Found(kPhoenix).Used(kPhoenix);
    EnterScene();
    Run(0.1);
    cEventQueue::Instance().CancelPending(Step(cScene5::kPhoenixSwish));
    const int flutters = Recorder().Count(Step(cScene5::kPhoenixTurns));
    PostStep(cScene5::kPhoenixSwish);
    EXPECT_EQ(m_scene.GetPhoenixIdle().busy, 2);
    PostStep(cScene5::kPhoenixFlutter);
    EXPECT_EQ(Recorder().Count(Step(cScene5::kPhoenixTurns)) - flutters, 1) << "only the swish turns";
    EXPECT_EQ(Recorder().Last(Step(cScene5::kPhoenixTurns))->param, 37);
    Run(1.3);
    EXPECT_EQ(m_scene.GetPhoenixIdle().busy, 0);
    PostStep(cScene5::kPhoenixFlutter);
    EXPECT_EQ(m_scene.GetPhoenixIdle().busy, 1);
    EXPECT_FLOAT_EQ(m_scene.GetPhoenixIdle().lastFlutter, SceneClock());
}

// Over a long stay: the first flutter comes 15 s after the scene was built at the earliest,
// the next ones 15 s apart at least, and none while the tail swishes.
TEST_F(cScene5Test, ThePhoenixFluttersAtMostOnceInFifteenSeconds)
{
    Profile().Bit(5, 0).Found(kPhoenix).Used(kPhoenix);
    EnterScene();
    Run(200.0);
    enum { kIdle, kSwish, kFlutter } state = kIdle;
    int flutters = 0;
    int lastFlutterFrame = 0;
    for (const sRecordedEvent& e : Recorder().All()) {
        if (e.id == Step(cScene5::kPhoenixRest)) {
            state = kIdle;
        } else if (e.id == Step(cScene5::kPhoenixTurns) && e.param == 37) {
            EXPECT_EQ(state, kIdle) << "a swish during a flutter at frame " << e.frame;
            state = kSwish;
        } else if (e.id == Step(cScene5::kPhoenixTurns) && e.param == 32) {
            EXPECT_EQ(state, kIdle) << "a flutter during a swish at frame " << e.frame;
            EXPECT_GT((e.frame - lastFlutterFrame) * kFrameStep, 15.0 - 1e-6) << "frame " << e.frame;
            lastFlutterFrame = e.frame;
            state = kFlutter;
            ++flutters;
        }
    }
    EXPECT_GE(flutters, 1);
}

// Every frame starts from the rest shape: the tails wave and the gnome breathes by the
// offsets of the moment, and nothing adds up from frame to frame.
TEST_F(cScene5Test, TailsAndTheGnomeMoveFromTheirRestShapes)
{
    Profile().Bit(5, 0);
    EnterScene();
    struct sVertex {
        const char* name;
        int mesh, row, column;
    };
    const sVertex vertices[] = {
        {"phoenix tail root", 37, 7, 4}, {"phoenix tail", 37, 20, 4},  {"phoenix tail tip", 37, 31, 30},
        {"bird F tail 1", 3086, 15, 3},  {"bird F tail 2", 3087, 25, 3}, {"bird F tail 3", 3088, 31, 0},
        {"gnome", 27, 18, 13},           {"gnome elsewhere", 27, 16, 13},
    };
    plat::Vec3 rest[std::size(vertices)];
    for (std::size_t i = 0; i < std::size(vertices); ++i) {
        cMesh* mesh = Component(vertices[i].mesh)->AsMesh();
        ASSERT_NE(mesh, nullptr) << vertices[i].name;
        rest[i] = mesh->GetVertex(vertices[i].row, vertices[i].column);
    }
    Run(3.3);
    const float t = SceneClock();
    const float w = 2.0f * 3.14159265f * t;
    const float g = (0.5f * std::sin(w / 3.7f) + 0.5f) * (0.5f * std::sin(w / 5.0f) + 0.5f) * 0.0001f + 0.00005f;
    const float u = (0.5f * std::sin(w / 3.8f) + 0.5f) * 0.00005f + 0.0001f;
    const float b = 0.5f * std::sin(w / 3.5f) + 0.5f;
    const float divisor[3] = {1.4f, 1.7f, 1.51f}, frequency[3] = {0.037f, 0.037f, 0.045f}, phase[3] = {0.2f, 0.3f, 0.4f};
    for (std::size_t i = 0; i < std::size(vertices); ++i) {
        const sVertex& v = vertices[i];
        SCOPED_TRACE(v.name);
        const float d = static_cast<float>(v.row - 7);
        float dx = 0.0f;
        float z = rest[i].z;
        if (v.mesh == 37) {
            dx = std::sin(d * 0.045f * 2.0f * 3.14159265f + 0.5f * w) * d * g;
        } else if (v.mesh == 27) {
            if (v.row >= 17 && v.row <= 19) {
                dx = 0.002f * b;
                z = 0.03f * b;
            }
        } else {
            const int k = v.mesh - 3086;
            dx = std::sin((d * frequency[k] + phase[k]) * 2.0f * 3.14159265f + w / divisor[k]) * d * u;
        }
        const plat::Vec3 now = Component(v.mesh)->AsMesh()->GetVertex(v.row, v.column);
        EXPECT_NEAR(now.x, rest[i].x + dx, 1e-6f);
        EXPECT_FLOAT_EQ(now.y, rest[i].y);
        EXPECT_NEAR(now.z, z, 1e-6f);
    }
}

// The greeting clip asks for a vent pause a little before its end; when the greeting dialogue
// ends first, the clip goes, the idle loop comes back and the pause goes with the greeting.
TEST_F(cScene5Test, TheGreetingClipAndItsVentPauseEndWithTheGreeting)
{
    SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
    testsupport::TheoraClipSpec spec;
    spec.width = 32;
    spec.height = 32;
    spec.frames = 10;
    for (const char* file : {"av_060.ogv", "idle.ogv"})
        Tree().Write(std::string("data/Scene5/") + file, testsupport::MakeTheoraClip(spec));
    EnterScene();
    cVideo& clip = m_scene.GetVideo(cScene5::kGreetingClipVideo);
    cVideo& idle = m_scene.GetVideo(cScene5::kIdleLoop);
    ASSERT_NE(clip.GetPlayer(), nullptr);
    ASSERT_NE(idle.GetWindow(), nullptr);
    Videos().Set(clip.GetPlayer(), 20.0f);
    EXPECT_FALSE(clip.GetWindow()->IsVisible());

    EXPECT_NEAR(RunUntil(Step(cScene5::kGreetingClip), 5.0), 4.2, 0.05);
    EXPECT_TRUE(clip.GetWindow()->IsVisible());
    EXPECT_FALSE(idle.GetWindow()->IsVisible());
    Run(2.0);
    Dialogues().End(cScene5::kGreetingDialogue);
    Frame(kFrameStep);
    ASSERT_TRUE(Recorder().Saw(Step(cScene5::kGreetingOver)));
    EXPECT_FALSE(clip.GetWindow()->IsVisible());
    EXPECT_TRUE(idle.GetWindow()->IsVisible());
    EXPECT_TRUE(Bit(5));

    const int before = Recorder().Count(Step(cScene5::kVentPuff));
    Run(40.0);
    EXPECT_FALSE(Recorder().Saw(Step(cScene5::kVentPause))) << "due 17 s after the clip started";
    EXPECT_GE(Recorder().Count(Step(cScene5::kVentPuff)) - before, 5);
}

// A flock of twenty takes each slot once and never a neighbour of the last slot while
// another slot is free.
TEST(cSparrowFlockTest, TwentyPicksUseEverySlotOnceAndAvoidNeighbours)
{
    for (unsigned seed : {1u, 7u, 42u, 1234u, 99991u}) {
        SCOPED_TRACE(seed);
        plat::SeedRandom(seed);
        cSparrowFlock flock;
        flock.Reset();
        flock.Refill(static_cast<int>(seed % 20));
        std::set<int> used;
        for (int n = 0; n < cSparrowFlock::kSlots; ++n) {
            const int previous = flock.GetLastSlot();
            std::set<int> free;
            for (int s = 0; s < cSparrowFlock::kSlots; ++s)
                if (!used.count(s))
                    free.insert(s);
            bool farOneFree = false;
            for (int s : free)
                farOneFree = farOneFree || std::abs(s - previous) >= 2;
            const int pick = flock.PickSparrowSlot();
            EXPECT_TRUE(free.count(pick)) << "slot " << pick << " taken twice";
            if (farOneFree) {
                EXPECT_GE(std::abs(pick - previous), 2) << "neighbour of " << previous;
            }
            used.insert(pick);
        }
        EXPECT_EQ(used.size(), 20u);
        const int last = flock.GetLastSlot();
        EXPECT_EQ(flock.PickSparrowSlot(), (last + 1) % 20) << "an empty pool walks on";
    }
}

TEST(cSparrowFlockTest, EveryPathHasFourToTenPoints)
{
    struct sCase {
        const char* name;
        Vec2 start;
        float heading, turn, step, factor;
        int expected;
    };
    const Vec2 lo{-1.0f, -1.0f}, hi{1.0f, 1.0f};
    const sCase cases[] = {
        {"leaves at once", {0.9f, 0.0f}, 0.0f, 0.0f, 0.5f, 1.0f, 4},
        {"starts outside", {-1.5f, 0.0f}, 3.14159265f, 0.0f, 0.5f, 1.0f, 4},
        {"circles inside", {0.0f, 0.0f}, 0.0f, 1.2f, 0.05f, 1.0f, 10},
        {"leaves at point 5", {-0.9f, 0.0f}, 0.0f, 0.0f, 0.4f, 1.0f, 6},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 points[cSparrowFlock::kMaxPoints];
        const int count = cSparrowFlock::BuildPath(c.start, c.heading, c.turn, c.step, c.factor, lo, hi, points);
        EXPECT_EQ(count, c.expected);
        EXPECT_FLOAT_EQ(points[0].x, c.start.x);
        for (int n = 3; n + 1 < count; ++n) {
            EXPECT_TRUE(points[n].x >= lo.x && points[n].x <= hi.x && points[n].y >= lo.y && points[n].y <= hi.y);
        }
    }
}

TEST_F(cScene5Test, EverySparrowKindFliesAPathOfFourToTenPoints)
{
    Profile().Bit(5, 0);
    EnterScene();
    for (int kind = 0; kind < 7; ++kind)
        for (int n = 0; n < 20; ++n)
            cEventQueue::Instance().Post(Step(cScene5::kSparrow), nullptr, kind, 0.0f);
    Frame(kFrameStep);
    const int firstIds[7] = {1057, 1157, 1357, 1557, 1657, 1857, 1957};
    for (int kind = 0; kind < 7; ++kind)
        for (int s = 0; s < 20; ++s) {
            iGUIComponent* w = Component(firstIds[kind] + s);
            ASSERT_NE(w, nullptr);
            const int count = w->GetTransform()->GetBezierCurve().GetPointCount();
            EXPECT_GE(count, 4) << kind << "/" << s;
            EXPECT_LE(count, 10) << kind << "/" << s;
        }
}

TEST_F(cScene5Test, LeavingCancelsEveryPendingStep)
{
    Profile().Bit(5, 0);
    EnterScene();
    Run(1.0);
    LeaveScene();
    const int before = static_cast<int>(Recorder().All().size());
    Run(30.0);
    for (std::size_t i = static_cast<std::size_t>(before); i < Recorder().All().size(); ++i) {
        const int id = Recorder().All()[i].id;
        EXPECT_FALSE(id >= Step(0) && id <= Step(999)) << id;
    }
}

} // namespace
