/*
 * The tests drive the scene through the event queue, much as a player would: prepare the profile
 * and the scene's record, enter, click or post an event, run the clock, then look at windows,
 * record bits and recorded events. Two listeners answer for the HUD, so that a used item counts as
 * used and a collected one as found. Profile and record outlive LeaveScene and carry progress into
 * the next EnterScene, so they have to be filled before entering. The recorder gathers events
 * across visits, and the tests clear it before a count that must cover one action only.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene51/cScene51.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene51;

constexpr int kScene = 51;
constexpr int kMain = SceneGroupId(51, 0);

// The fixture adds short lookups in the scene's one window group and counters over the recorded
// events. The counters compare window pointers, so a count by window belongs to the visit in which
// that window was built.
class cScene51Test : public DataDrivenSceneTest<cScene51> {
protected:
    // The base fixture is set up first, then the scene's files are written, then the HUD's answers
    // join the queue. The fatal check on the scene's folder keeps a test body from running without
    // any picture to load.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene51>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/scene51/"), 0);
        WriteManifestFiles("data/Inventory/crescent_big.png");
        WriteManifestFiles("data/Inventory/arrow_big.png");
        WriteManifestFiles("data/ui/tolv_ho_microparticle.png");
        WriteManifestFiles("data/ui/tolv_sparkle.png");
        // Without these two the scene would still post its use and collect events, but IsItemUsed
        // and IsItemFound would not follow. Later steps depend on them: the arrow has to be in the
        // bag before a click raises the crossbow.
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }

    iGUIComponent* C(int id) { return Component(kMain, id); }
    int Count(int id) { return Recorder().Count(id); }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }

    // The crossbow in front of the tree and the arrow in the bag, or still lying in the glade.
    void Mounted(bool arrowFound)
    {
        Profile().Bit(kScene, S::kBitMounted).Found(S::kCrossbow).Used(S::kCrossbow);
        // The item and the bit are set together, so the bag and the glade agree that the arrow has
        // been picked up. With neither set the arrow still lies there and a click leads to the dry
        // shot.
        if (arrowFound)
            Profile().Found(S::kArrow).Bit(kScene, S::kBitArrowTaken);
    }
    // The crescent clicked as the GUI posts it (the hotlink's item tag as param).
    void ClickCrescent() { Click(kMain, S::kCrescentSpot); }
    // Every sparkle posted since the last clear, by the window it watches.
    int SparklesOn(int id)
    {
        int n = 0;
        // The payload is tested before its target is read. The match is by window pointer, so two
        // windows that sparkle in the same step are counted apart.
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_SHOW_SPARKLE && e.Payload<cSparkleInfo>() && e.Payload<cSparkleInfo>()->target == C(id))
                ++n;
        return n;
    }
    // The collects of the crescent's flying window.
    int CrescentCollects()
    {
        int n = 0;
        // Each match adds 1, the comparison being used as a number. The null test matters when the
        // window does not exist: C then gives null, and a collect without data would otherwise
        // count as the crescent's.
        for (const sRecordedEvent& e : Recorder().All())
            n += e.id == EVT_COLLECT_ITEM && e.data == C(S::kCrescent) && e.data != nullptr;
        return n;
    }
    // Call this after LeaveScene. It checks that no private step of the scene is still queued and
    // that the group, the builders and the visit's objects are gone.
    void ExpectNothingPending()
    {
        Frame(kFrameStep); // cancelled events leave the queue at its next update
        // The whole private range is walked, from step 0 to step 999. ASSERT ends the helper at
        // the first leftover, which names one id instead of filling the log, but the calling test
        // goes on.
        for (int id = Step(0); id <= Step(999); ++id)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(id)) << id;
        EXPECT_EQ(Gui().FindGroup(kMain), nullptr);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    }
};

// --- Building ---

TEST_F(cScene51Test, InitBuildsTheGladeItsHotlinksAndItsMotes)
{
    EnterScene();
    // The loop counts on the window ids being consecutive between the first and the last.
    for (int id = S::kFirstWindow; id <= S::kLastWindow; ++id)
        EXPECT_NE(C(id), nullptr) << id;
    struct sSpot {
        int id;
        int click;
        int tag;
        bool enabled;
    };
    // The first three spots take an item and carry the item tag, while the exit and the arrow are
    // plain clicks with tag -1. The slot is the one disabled entry, because nothing is raised on
    // arrival. The exit posts the scene change itself instead of a private step.
    const sSpot spots[] = {
        {S::kCrescentSpot, Step(S::kCrescentClick), kItemTargetTag, true},
        {S::kArrowSlot, Step(S::kArrowSlotClick), kItemTargetTag, false},
        {S::kGlade, Step(S::kGladeClick), kItemTargetTag, true},
        {S::kExit, GotoSceneEvent(37), -1, true},
        {S::kArrow, Step(S::kArrowPickUpClick), -1, true},
    };
    for (const sSpot& s : spots) {
        // This check is fatal because the lines after it call through the pointer.
        ASSERT_NE(C(s.id), nullptr) << s.id;
        EXPECT_EQ(C(s.id)->GetClickEvent(0.0f, 0.0f), s.click) << s.id;
        EXPECT_EQ(C(s.id)->GetEventTag(), s.tag) << s.id;
        EXPECT_EQ(Enabled(s.id), s.enabled) << s.id;
    }
    ASSERT_NE(C(S::kCrescent), nullptr);
    // This window is the one handed over when the crescent is collected, not the one drawn in the
    // tree. It has to exist from the start but may neither show nor take clicks before the fall.
    EXPECT_FALSE(C(S::kCrescent)->IsVisible());
    EXPECT_FALSE(C(S::kCrescent)->IsEnabled());
    // The slot's polygon holds its sparkle point and not the crescent's corner.
    const Vec2 slot = pixelToWorld(571, 435);
    EXPECT_TRUE(C(S::kArrowSlot)->IsMouseOver(slot.x, slot.y));
    const Vec2 corner = pixelToWorld(40, 60);
    EXPECT_FALSE(C(S::kArrowSlot)->IsMouseOver(corner.x, corner.y));
    // Figure 2 is pressed through its hidden area, whose quad lies inside the drawn figure.
    EXPECT_FALSE(Visible(S::kFigure2Area));
    EXPECT_TRUE(Enabled(S::kFigure2Area));
    const Vec2 figure2 = pixelToWorld(807, 366);
    EXPECT_TRUE(C(S::kFigure2Area)->IsMouseOver(figure2.x, figure2.y));
    // The figures answer to the press event, not to the click event that the spots above use.
    EXPECT_EQ(C(S::kFigure2Area)->GetPressEvent(0.0f, 0.0f), Step(S::kFigure2));
    for (int i = 0; i < S::kEmitterCount; ++i) {
        iGUIComponent* e = C(S::kFirstEmitter + i);
        ASSERT_NE(e, nullptr) << i;
        ASSERT_NE(e->AsEmitter(), nullptr) << i;
        EXPECT_TRUE(e->AsEmitter()->HasSpawnPolygon()) << i;
    }
    // Particles appear over time, so the count is only meaningful after the clock has run.
    Run(1.0);
    EXPECT_GT(C(S::kFirstEmitter)->AsEmitter()->GetParticleCount(), 0) << "the motes start at once";
    // The energy ball turns for 150 s and is turned again then.
    EXPECT_TRUE(TransformOf(C(S::kEnergyBall))->IsRotatingAboutPivot());
    EXPECT_TRUE(cEventQueue::Instance().IsPending(Step(S::kBallTurn)));
    EXPECT_TRUE(TransformOf(C(120))->IsRotatingAboutPivot()) << "the plants sway";
}

// Start takes the crossbow's home, its slid-away places and the arrow's flight from the windows.
TEST_F(cScene51Test, StartTakesTheCrossbowPlacesAndTheFlight)
{
    EnterScene();
    const Vec2 arrow = *C(S::kArrowOnCrossbow)->GetPosition();
    EXPECT_FLOAT_EQ(m_scene.GetFlightPoint(0).x, arrow.x);
    EXPECT_FLOAT_EQ(m_scene.GetFlightPoint(0).y, arrow.y);
    // The last of these points is a fixed place, unlike point 0, which is read from the arrow's
    // own window.
    EXPECT_NEAR(m_scene.GetFlightPoint(4).x, -0.4889f, 1e-5f);
    EXPECT_NEAR(m_scene.GetFlightPoint(4).y, 0.4368f, 1e-5f);
    // Point 1 lies six tenths of the way from the arrow to x = -0.4889. With the arrow at x =
    // 0.5111 the distance is 1.0, so the point would be at 0.5111 - 0.6 = -0.0889.
    EXPECT_NEAR(m_scene.GetFlightPoint(1).x, arrow.x - (arrow.x + 0.4889f) * 0.6f, 1e-5f);
    const Vec2 slid = pixelToWorld(-11, 518);
    EXPECT_NEAR(m_scene.GetSlidAway(0).x, slid.x, 1e-5f);
    EXPECT_NEAR(m_scene.GetSlidAway(0).y, slid.y, 1e-5f);
    for (size_t i = 0; i < S::kCrossbowWindows.size(); ++i) {
        const int id = S::kCrossbowWindows[i];
        EXPECT_FLOAT_EQ(m_scene.GetHome(static_cast<int>(i)).x, C(id)->GetPosition()->x) << id;
        // Every part has to slide by the same height as the first one, or the crossbow would come
        // apart on its way. The first window's slide is therefore the measure for all the others.
        EXPECT_NEAR(m_scene.GetSlidAway(static_cast<int>(i)).y - m_scene.GetHome(static_cast<int>(i)).y,
                    slid.y - m_scene.GetHome(0).y, 1e-5f)
            << id;
        EXPECT_EQ(Alpha(id), 0.0f) << id;
    }
}

// --- Ambience ---

// Light cycle A: 114 in and 113 out, then 113 in and 115 out, then 115 in and 114 out, a step
// every 2.16 s; cycle B steps every 1.8 s.
TEST_F(cScene51Test, TheLightCyclesStepInTheirOrderAndAtTheirPace)
{
    EnterScene();
    struct sStep {
        int in;
        int out;
    };
    // The fourth row repeats the first to show that the cycle wraps round after three steps.
    const sStep cycleA[] = {{114, 113}, {113, 115}, {115, 114}, {114, 113}};
    for (size_t i = 0; i < std::size(cycleA); ++i) {
        SCOPED_TRACE(i);
        // The first step is taken on entering, so row 0 has nothing to wait for. For the later
        // rows about 1.16 s remain, since 1.0 + 1.16 = 2.16.
        if (i > 0) {
            // Measured from the previous step, which the loop ran 1.0 s past.
            const double waited = RunUntil(Step(S::kLightCycleA), 3.0);
            EXPECT_NEAR(1.0 + waited, 2.16, 1.5 * kFrameStep);
        }
        // The alphas are read before the clock runs, so that the comparison shows a direction and
        // needs no exact fade curve. One second is shorter than the 2.16 s between steps, so no
        // further step of this cycle falls in between.
        const float inBefore = Alpha(cycleA[i].in);
        const float outBefore = Alpha(cycleA[i].out);
        EXPECT_TRUE(TransformOf(C(cycleA[i].in))->IsFading());
        EXPECT_TRUE(TransformOf(C(cycleA[i].out))->IsFading());
        Run(1.0);
        EXPECT_GT(Alpha(cycleA[i].in), inBefore);
        EXPECT_LT(Alpha(cycleA[i].out), outBefore);
    }
    LeaveScene();

    Recorder().Clear();
    // The scene is entered anew because cycle B has been running all through the checks of cycle
    // A. A fresh start gives its intervals a known beginning.
    EnterScene();
    std::vector<int> params;
    // The first step of cycle B is posted while entering, before RunUntil could wait for it, so
    // its param is taken from the recording. The loop below adds three more, which makes the four
    // values compared at the end.
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == Step(S::kLightCycleB))
            params.push_back(e.param);
    for (int step = 0; step < 3; ++step) {
        const double waited = RunUntil(Step(S::kLightCycleB), 2.5);
        EXPECT_NEAR(waited, 1.8, 1.5 * kFrameStep);
        params.push_back(Recorder().Last(Step(S::kLightCycleB))->param);
    }
    EXPECT_EQ(params, (std::vector<int>{117, 116, 118, 117}));
}

// --- Mounting and raising ---

// The crossbow used on the glade or on the crescent, with the arrow in the bag: mounted, used
// and raised; 1.5 s later it waits raised with the slot open, the crescent and the exit shut.
TEST_F(cScene51Test, TheCrossbowOnTheGladeOrTheCrescentIsMountedAndRaised)
{
    OpenSound();
    for (int spot : {S::kGlade, S::kCrescentSpot}) {
        SCOPED_TRACE(spot);
        // The record is emptied and the crossbow taken away and found again, so the second spot
        // does not meet a crossbow that is already mounted. The arrow may stay, as this test does
        // not use it up.
        Record() = cSceneRecord{};
        Profile().Get().RemoveItem(S::kCrossbow);
        Profile().Found(S::kCrossbow).Found(S::kArrow).Held(S::kCrossbow);
        EnterScene();
        Recorder().Clear();
        Click(kMain, spot);
        EXPECT_TRUE(Bit(S::kBitMounted));
        EXPECT_EQ(Count(EVT_USE_HELD_ITEM), 1);
        EXPECT_TRUE(Profile().Get().IsItemUsed(S::kCrossbow));
        EXPECT_FALSE(Enabled(S::kGlade));
        EXPECT_FALSE(Enabled(S::kCrescentSpot));
        EXPECT_FALSE(Enabled(S::kExit));
        EXPECT_FALSE(Playing(S::kSoundUp)) << "mounting makes no sound";
        // The click itself decides between the two ways: with the arrow in the bag it posts the
        // raise and leaves the dry shot alone. The arrow need not be in the hand for that.
        EXPECT_EQ(Count(Step(S::kRaise)), 1);
        EXPECT_EQ(Count(Step(S::kDryShot)), 0);
        const double raised = RunUntil(Step(S::kRaised), 3.0);
        EXPECT_NEAR(raised, 1.5, 1.5 * kFrameStep);
        EXPECT_TRUE(Bit(S::kBitRaised));
        EXPECT_TRUE(Enabled(S::kArrowSlot));
        EXPECT_EQ(SparklesOn(S::kArrowSlot), 1);
        EXPECT_FALSE(Enabled(S::kCrescentSpot));
        EXPECT_FALSE(Enabled(S::kExit));
        // The step that marks the crossbow as raised has come, and the extra half second lets the
        // parts settle before their places and alphas are compared.
        Run(0.5);
        for (size_t i = 0; i < S::kCrossbowWindows.size(); ++i) {
            const int id = S::kCrossbowWindows[i];
            EXPECT_NEAR(C(id)->GetPosition()->y, m_scene.GetHome(static_cast<int>(i)).y, 1e-4f) << id;
            // The arrow and the released string belong to the shot, so these two windows are at
            // home but still transparent. All the other parts must be fully drawn.
            EXPECT_NEAR(Alpha(id), id == S::kArrowOnCrossbow || id == S::kReleasedString ? 0.0f : 1.0f, 1e-3f)
                << id;
        }
        LeaveScene();
    }
}

// Mounted before, the crescent raises it again with the crossbow's sound; the raise is not
// kept: the next visit starts with bit 3 clear and the slot shut.
TEST_F(cScene51Test, AMountedCrossbowIsRaisedAgainOnEveryVisit)
{
    OpenSound();
    Mounted(true);
    EnterScene();
    ClickCrescent();
    EXPECT_TRUE(Playing(S::kSoundUp));
    // The crossbow was used up when it was mounted, so raising it again must not use whatever the
    // player holds.
    EXPECT_EQ(Count(EVT_USE_HELD_ITEM), 0);
    Run(2.0);
    EXPECT_TRUE(Bit(S::kBitRaised));
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Bit(S::kBitRaised));
    EXPECT_FALSE(Enabled(S::kArrowSlot));
    EXPECT_TRUE(Enabled(S::kCrescentSpot));
}

// --- The shot ---

// The arrow on the raised crossbow: sound 495, bit 1, the arrow used; the crescent falls and
// goes to the bag at the end of its fall, and the exit opens again.
TEST_F(cScene51Test, TheArrowShootsTheCrescentDownIntoTheBag)
{
    OpenSound();
    Mounted(true);
    EnterScene();
    ClickCrescent();
    Run(2.0);
    // Clearing here leaves out the raise, so the single use counted below can only be that of the
    // arrow.
    Recorder().Clear();
    Profile().Held(S::kArrow);
    Click(kMain, S::kArrowSlot);
    EXPECT_TRUE(Playing(S::kSoundArrowLaid));
    EXPECT_TRUE(Bit(S::kBitShot));
    EXPECT_EQ(Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Profile().Get().IsItemUsed(S::kArrow));
    EXPECT_FALSE(Enabled(S::kArrowSlot));
    // The arrow's flight starts 1.6 s after the click and lasts 0.178571 s. A look at 1.7 s
    // therefore falls inside it, while the arrow is still on its curve.
    Run(1.7);
    EXPECT_TRUE(TransformOf(C(S::kArrowOnCrossbow))->IsMovingAlongBezier());
    EXPECT_EQ(TransformOf(C(S::kArrowOnCrossbow))->GetBezierCurve().GetPointCount(), 8);
    const double collected = RunUntil(EVT_COLLECT_ITEM, 3.0);
    // The four stretches add up to 3.428571 s from the click to the bag. Since 1.7 s have been run
    // already, about 1.73 s are left to wait.
    EXPECT_NEAR(1.7 + collected, 1.6 + 0.178571 + 0.15 + 1.5, 1.5 * kFrameStep);
    EXPECT_EQ(CrescentCollects(), 1);
    EXPECT_TRUE(Enabled(S::kExit));
    EXPECT_FALSE(Enabled(S::kCrescentSpot));
    // Once the crescent is handed over, no part of the crossbow may still be moving or fading.
    for (int id : S::kCrossbowWindows)
        EXPECT_FALSE(TransformOf(C(id))->IsRunning()) << id;
    // The scene runs on well past the collect to catch a second one.
    Run(3.0);
    EXPECT_EQ(CrescentCollects(), 1);
    EXPECT_NEAR(Alpha(S::kCrescentWindow), 0.0f, 1e-3f);
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    // Two seconds are longer than the one second after which a crescent still owed to the player
    // would be collected, so a count of zero means that it is not offered again.
    Run(2.0);
    EXPECT_EQ(CrescentCollects(), 0) << "found already";
    EXPECT_FALSE(Visible(S::kCrescentWindow));
    EXPECT_FALSE(Enabled(S::kCrescentSpot));
}

// Left mid-shot (or mid-wait after the next Start), the crescent reaches the bag 1.0 s after the
// Start of a visit that stays that long, exactly once.
TEST_F(cScene51Test, AShotCutShortIsCollectedOneSecondAfterTheNextStartExactlyOnce)
{
    Mounted(true);
    EnterScene();
    ClickCrescent();
    Run(2.0);
    Profile().Held(S::kArrow);
    Click(kMain, S::kArrowSlot);
    // Two seconds into the shot the crescent is still on its way, as the bag is reached only after
    // about 3.43 s. The shot bit is kept on leaving, the item is not yet found, and the next visit
    // has to make up for it.
    Run(2.0);
    LeaveScene();
    ExpectNothingPending();
    EXPECT_FALSE(Profile().Get().IsItemFound(S::kCrescent));

    Recorder().Clear();
    EnterScene();
    // Half a second is less than the wait of one second, so this visit too ends without a collect.
    Run(0.5);
    LeaveScene();
    ExpectNothingPending();
    EXPECT_EQ(CrescentCollects(), 0);

    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Visible(S::kCrescentWindow));
    EXPECT_FALSE(Enabled(S::kCrescentSpot));
    const double collected = RunUntil(EVT_COLLECT_ITEM, 2.0);
    // The wait starts afresh on each visit. The half second spent before does not count, or the
    // collect would come after 0.5 s here.
    EXPECT_NEAR(collected, 1.0, 1.5 * kFrameStep);
    Run(3.0);
    EXPECT_EQ(CrescentCollects(), 1);
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kCrescent));
    LeaveScene();
    Recorder().Clear();
    EnterScene();
    Run(2.0);
    EXPECT_EQ(CrescentCollects(), 0);
}

// --- The dry shot ---

// Mounted without the arrow: the whole dry shot on every click, busy meanwhile (a second click
// does nothing), then the crescent, the exit and the arrow pick-up open again with sparkles.
TEST_F(cScene51Test, WithoutTheArrowEveryClickPlaysTheWholeDryShot)
{
    OpenSound();
    Mounted(false);
    EnterScene();
    // The second round starts from the state the first one left behind, which shows that the dry
    // shot restores everything it shuts.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Recorder().Clear();
        ClickCrescent();
        EXPECT_TRUE(Playing(S::kSoundUp));
        EXPECT_TRUE(m_scene.IsBusy());
        EXPECT_TRUE(m_scene.RemembersArrowPickUp());
        for (int id : {S::kCrescentSpot, S::kExit, S::kArrow})
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(Count(Step(S::kCrossbowAppear)), 1);
        Run(0.5);
        // The spot is disabled by now, so the event is posted directly and reaches the scene's
        // handler. The handler's own busy check has to turn it down.
        Post(Step(S::kCrescentClick), C(S::kCrescentSpot), kItemTargetTag);
        EXPECT_EQ(Count(Step(S::kCrossbowAppear)), 1) << "a click while busy does nothing";
        // Half a second has passed since the click, so the draw comes at 1.2 s. The slide away
        // follows 1.6 s later, at 2.8 s.
        EXPECT_NEAR(RunUntil(Step(S::kDryDraw), 1.0), 0.7, 1.5 * kFrameStep);
        EXPECT_TRUE(Playing(S::kSoundDryShot));
        EXPECT_NEAR(RunUntil(Step(S::kDrySlideAway), 2.0), 1.6, 1.5 * kFrameStep);
        EXPECT_TRUE(Playing(S::kSoundDown));
        std::vector<int> blinks;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(S::kDryBlink))
                blinks.push_back(e.param);
        EXPECT_EQ(blinks, (std::vector<int>{-1, 0, 1}));
        // The end has to come between 1.15 s and 1.3 s after the slide begins, which puts the
        // whole dry shot at roughly 4 s.
        EXPECT_GT(RunUntil(Step(S::kDryShotDone), 1.3), 1.15);
        EXPECT_FALSE(m_scene.IsBusy());
        for (int id : {S::kCrescentSpot, S::kExit, S::kArrow})
            EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_EQ(SparklesOn(S::kCrescentSpot), 1);
        EXPECT_EQ(SparklesOn(S::kArrow), 1);
        EXPECT_TRUE(Bit(S::kBitMounted));
        // A single draw in the round confirms that the click made while busy started no second
        // chain of steps.
        EXPECT_EQ(Count(Step(S::kDryDraw)), 1);
        for (size_t i = 0; i < S::kCrossbowWindows.size(); ++i) {
            const int id = S::kCrossbowWindows[i];
            // The two drawn strings are left out of this comparison. Every other part has to be
            // back at its slid-away height, ready for the next click.
            if (id != S::kDrawnStringA && id != S::kDrawnStringB) {
                EXPECT_NEAR(C(id)->GetPosition()->y, m_scene.GetSlidAway(static_cast<int>(i)).y, 1e-4f) << id;
            }
        }
    }
}

// Holding the crossbow without the arrow mounts it and goes straight into the dry shot; the
// arrow picked up afterwards makes the next click raise the crossbow.
TEST_F(cScene51Test, MountingWithoutTheArrowEndsInADryShotThenTheArrowRaisesIt)
{
    OpenSound();
    Profile().Found(S::kCrossbow).Held(S::kCrossbow);
    EnterScene();
    Click(kMain, S::kCrescentSpot);
    EXPECT_TRUE(Bit(S::kBitMounted));
    EXPECT_EQ(Count(EVT_USE_HELD_ITEM), 1);
    // Mounting and the dry shot are joined in one click: the step is posted at once, without
    // waiting for the player to click again.
    EXPECT_EQ(Count(Step(S::kDryShot)), 1);
    EXPECT_EQ(Count(Step(S::kRaise)), 0);
    EXPECT_TRUE(Playing(S::kSoundUp)) << "the dry shot's own sound";
    EXPECT_TRUE(m_scene.IsBusy());
    EXPECT_FALSE(Enabled(S::kArrow));
    // The dry shot takes a little over 4 s, so 4.5 s see it through to its end.
    Run(4.5);
    EXPECT_FALSE(m_scene.IsBusy());
    EXPECT_TRUE(Enabled(S::kArrow));
    Click(kMain, S::kArrow);
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kArrow));
    Recorder().Clear();
    ClickCrescent();
    EXPECT_EQ(Count(Step(S::kRaise)), 1);
    EXPECT_EQ(Count(Step(S::kDryShot)), 0);
}

// The bit is what lasts here: after leaving and entering again the lying arrow stays hidden and
// its spot shut. The collect event carries the window itself as data and -1 as param.
TEST_F(cScene51Test, TheArrowPickUpGoesToTheBagAndStaysTaken)
{
    EnterScene();
    Recorder().Clear();
    Click(kMain, S::kArrow);
    EXPECT_TRUE(Bit(S::kBitArrowTaken));
    EXPECT_FALSE(Enabled(S::kArrow));
    EXPECT_FALSE(Visible(S::kArrowLying));
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, C(S::kArrow));
    EXPECT_EQ(collect->param, -1);
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Enabled(S::kArrow));
    EXPECT_FALSE(Visible(S::kArrowLying));
}

// --- Wrong objects ---

TEST_F(cScene51Test, TheCrescentAndTheSlotAnswerWrongObjectsWithTheirComments)
{
    // This item fits neither spot, so each of them has to refuse it.
    Profile().Found(500015).Held(500015);
    EnterScene();
    ClickCrescent();
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint0")));
    EXPECT_FALSE(Bit(S::kBitMounted));
    Recorder().Clear();
    Click(kMain, S::kGlade);
    // With a wrong object the glade stays silent. It neither passes the click on to the crescent's
    // step nor shows a comment of its own.
    EXPECT_EQ(Count(Step(S::kCrescentClick)), 0) << "the glade takes only the crossbow";
    EXPECT_EQ(Count(EVT_SHOW_TEXT), 0);
    // The slot is still shut because nothing was raised, so its event is posted directly to reach
    // the answer.
    Post(Step(S::kArrowSlotClick), C(S::kArrowSlot), kItemTargetTag);
    EXPECT_EQ(LastText(), std::wstring(m_scene.Text(L"hint1")));
    EXPECT_FALSE(Bit(S::kBitShot));
}

// --- Figures ---

TEST_F(cScene51Test, EachFigurePressedPostsItsNumberAndFigureTwoStaysGone)
{
    struct sCase {
        int window;
        int figure;
    };
    const sCase cases[] = {{S::kFigure1Window, 14}, {S::kFigure2Area, 28}, {S::kFigure3Window, 29}};
    EnterScene();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.figure);
        Recorder().Clear();
        iGUIComponent* w = C(c.window);
        ASSERT_NE(w, nullptr);
        // The event and its tag are read from the window instead of being written out, so the
        // window's wiring is tested along with the handler.
        Post(w->GetPressEvent(0.0f, 0.0f), w, w->GetEventTag());
        const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
        ASSERT_NE(found, nullptr);
        ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
        EXPECT_EQ(found->Payload<CollectibleFound>()->window, w);
        EXPECT_EQ(found->Payload<CollectibleFound>()->texture, nullptr);
        // The figure's number travels in the lift field. There is no texture, and the variant
        // stays at -1.
        EXPECT_EQ(found->Payload<CollectibleFound>()->lift, c.figure);
        EXPECT_EQ(found->Payload<CollectibleFound>()->variant, -1);
    }
    EXPECT_TRUE(Bit(S::kBitFigure2));
    EXPECT_FALSE(Visible(S::kFigure2Drawn));
    EXPECT_FALSE(Visible(S::kFigure2Area));
    EXPECT_FALSE(Enabled(S::kFigure2Area));
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Visible(S::kFigure2Drawn));
    EXPECT_FALSE(Enabled(S::kFigure2Area));
    // Only figure 2 has its absence kept in this scene's record. Figure 1 was pressed as well and
    // is shown again on the next visit.
    EXPECT_TRUE(Visible(S::kFigure1Window));
}

// --- Hints ---

TEST_F(cScene51Test, TheHintFollowsTheCrossbowAndTheArrow)
{
    struct sCase {
        const char* name;
        bool crossbowFound;
        bool mounted;
        bool arrowFound;
        bool arrowUsed;
        bool raised;
        sHintAnswer answer;
    };
    const Vec2 arrow = pixelToWorld(277, 562);
    const Vec2 crescent = pixelToWorld(221, 125);
    const Vec2 slot = pixelToWorld(568, 428);
    // A missing arrow comes first, even when the crossbow is already in the bag or mounted. With
    // the arrow found, the hint moves to the crescent, then to the slot once the crossbow is
    // raised. After the shot there is nothing left to point at.
    const sCase cases[] = {
        {"nothing yet", false, false, false, false, false, HintAt(arrow.x, arrow.y)},
        {"crossbow in the bag, arrow not found", true, false, false, false, false, HintAt(arrow.x, arrow.y)},
        {"mounted, arrow not found", true, true, false, false, false, HintAt(arrow.x, arrow.y)},
        {"crossbow in the bag, arrow found", true, false, true, false, false, HintAt(crescent.x, crescent.y)},
        {"mounted, arrow in the bag", true, true, true, false, false, HintAt(crescent.x, crescent.y)},
        {"raised, arrow in the bag", true, true, true, false, true, HintAt(slot.x, slot.y)},
        {"shot", true, true, true, true, false, NoHint(kScene)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty record and without either item, so nothing carries over
        // from the row before.
        Record() = cSceneRecord{};
        for (int item : {S::kCrossbow, S::kArrow})
            Profile().Get().RemoveItem(item);
        if (c.crossbowFound)
            Profile().Found(S::kCrossbow);
        if (c.mounted)
            Profile().Used(S::kCrossbow).Bit(kScene, S::kBitMounted);
        if (c.arrowFound)
            Profile().Found(S::kArrow);
        if (c.arrowUsed)
            Profile().Used(S::kArrow).Bit(kScene, S::kBitShot);
        EnterScene();
        // The raised state cannot be prepared in the record, because entering clears its bit. It
        // has to be played: a click, then 2 s, which is more than the 1.5 s the raise takes.
        if (c.raised) {
            ClickCrescent();
            Run(2.0);
        }
        Recorder().Clear();
        Post(EVT_HINT_REQUEST);
        ExpectHintAnswer(Recorder(), c.answer);
        LeaveScene();
    }
}

// --- Visits and leaving ---

TEST_F(cScene51Test, ASecondVisitIsRestoredFromTheRecord)
{
    Mounted(true);
    Profile().Bit(kScene, S::kBitShot).Bit(kScene, S::kBitArrowTaken).Bit(kScene, S::kBitFigure2);
    // The raised bit is set on purpose, to see that entering clears it even when the rest of the
    // record is restored.
    Profile().Bit(kScene, S::kBitRaised).Used(S::kArrow).Found(S::kCrescent);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Recorder().Clear();
        EnterScene();
        EXPECT_FALSE(Bit(S::kBitRaised));
        EXPECT_FALSE(Visible(S::kCrescentWindow));
        EXPECT_FALSE(Enabled(S::kCrescentSpot));
        EXPECT_FALSE(Visible(S::kArrowLying));
        EXPECT_FALSE(Enabled(S::kArrow));
        EXPECT_FALSE(Visible(S::kFigure2Drawn));
        EXPECT_FALSE(Enabled(S::kFigure2Area));
        EXPECT_FALSE(Enabled(S::kArrowSlot));
        EXPECT_TRUE(Enabled(S::kExit));
        for (int id : S::kCrossbowWindows)
            EXPECT_EQ(Alpha(id), 0.0f) << id;
        const auto location = Recorder().LocationEvents(true);
        ASSERT_FALSE(location.empty());
        // The first location entry carries the private step for going back and the last one the
        // scene's own number. Posting that step, as done at the end of this test, leads to scene
        // 36.
        EXPECT_EQ(std::get<2>(location.front()), Step(S::kBack));
        EXPECT_EQ(std::get<2>(location.back()), kScene);
        // The shot bit alone would make the crescent wait for the bag. Since it is found already,
        // nothing may be collected within these 2 s.
        Run(2.0);
        EXPECT_EQ(CrescentCollects(), 0);
        LeaveScene();
    }
    Recorder().Clear();
    EnterScene();
    Post(Step(S::kBack));
    EXPECT_EQ(Count(GotoSceneEvent(36)), 1);
}

// Leaving mid-raise, mid-shot, mid-dry-shot and while the crescent waits for the bag: nothing of
// the visit stays pending or made, its sounds are unloaded and the next visit starts afresh.
TEST_F(cScene51Test, ReleaseLeavesNothingOfTheVisit)
{
    OpenSound();
    struct sCase {
        const char* name;
        bool arrowFound;
        bool shoot;
        bool shotBefore;
        double stay;
    };
    // Each stay ends inside the stretch it is named after: 0.7 s of a raise of 1.5 s, 2.5 s of a
    // shot of about 3.43 s, 2.0 s of a dry shot of about 4 s, and 0.5 s of the wait of 1.0 s.
    const sCase cases[] = {
        {"mid-raise", true, false, false, 0.7},
        {"mid-shot", true, true, false, 2.5},
        {"mid-dry-shot", false, false, false, 2.0},
        {"crescent waiting", true, false, true, 0.5},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Record() = cSceneRecord{};
        for (int item : {S::kArrow, S::kCrescent})
            Profile().Get().RemoveItem(item);
        Mounted(c.arrowFound);
        if (c.shotBefore)
            Profile().Bit(kScene, S::kBitShot).Used(S::kArrow);
        EnterScene();
        // After an earlier shot the crescent's spot is shut, and the wait for the bag begins by
        // itself on entering.
        if (!c.shotBefore)
            ClickCrescent();
        if (c.shoot) {
            Run(2.0);
            Profile().Held(S::kArrow);
            Click(kMain, S::kArrowSlot);
        }
        Run(c.stay);
        LeaveScene();
        ExpectNothingPending();
        RunWithSound(0.1); // a playing sound goes once it has stopped
        // The loop relies on the crossbow's sound ids being consecutive.
        for (int sound = S::kSoundUp; sound <= S::kSoundArrowLaid; ++sound)
            EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(sound)) << sound;
        const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->param, 0);
        EnterScene();
        EXPECT_FALSE(m_scene.IsBusy());
        EXPECT_FALSE(m_scene.RemembersArrowPickUp());
        EXPECT_FALSE(Bit(S::kBitRaised));
        // A shot cut short counts as fired, so the crescent's spot stays shut. After a broken-off
        // raise or dry shot it opens again.
        EXPECT_EQ(Enabled(S::kCrescentSpot), !Bit(S::kBitShot));
        EXPECT_TRUE(Enabled(S::kExit));
        EXPECT_EQ(Enabled(S::kArrow), !c.arrowFound);
        LeaveScene();
    }
}

} // namespace
