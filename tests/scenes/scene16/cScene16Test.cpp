/*
 * Plays scene 16 in simulated time and checks its state after each step: clicks on numbered
 * windows go in, and record bits, window states, texts, sounds and recorded events come out. A
 * test first prepares the profile and record, then enters the scene, because what is built and
 * enabled at entry depends on them. Run and RunUntil then move the clock, so each wait counts from
 * where the previous one stopped. The flee flag and the labyrinth toggle are static in cScene16
 * and outlive a visit, so the fixture puts them back between tests.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene16/cScene16.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 16;
constexpr int kMain = SceneGroupId(16);
constexpr int kLion = SceneGroupId(16, 1);
constexpr int kGriffon = SceneGroupId(16, 2);

// Scene 16 is built in code; its fixture still writes the scene folder's files (pictures,
// atlases, texts and smoke paths) from the manifests, which Init reads through the real loaders.
class cScene16Test : public DataDrivenSceneTest<cScene16> {
protected:
    // The base fixture goes first, then the scene's files are written, and both must be done
    // before a test calls EnterScene. The assertion stops a test whose manifests produced no file
    // at all. The toggle is set here so that the first labyrinth comment of a test is predictable.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene16>::SetUp();
        ASSERT_GT(WriteManifestFiles("data/Scene16/"), 0);
        cScene16::LabyrinthToggle() = true;
    }
    void TearDown() override
    {
        DataDrivenSceneTest<cScene16>::TearDown();
        // Both values are static, so a flag raised by one test would otherwise still be up when
        // the next one enters the scene.
        cScene16::FleeFlag() = false;
        cScene16::LabyrinthToggle() = true;
    }

    // Shifts bit n down to the lowest place and masks off the rest: with a mask of 4, Interest(2)
    // is (4 >> 2) & 1, which is true, while Interest(1) is false.
    bool Interest(int n) { return (Record().map_sceneDiscoveredInterests >> n) & 1; }
    // A scene after the whistle, its birds gone.
    void EnterAfterWhistle()
    {
        // The record must be filled before EnterScene, since entry decides from it whether bugs
        // are created. The theme bit is set as well, so this counts as a later visit and the
        // melody does not start.
        Profile().Used(cScene16::kWhistle).Bit(kScene, cScene16::kBitWhistle).Bit(kScene, cScene16::kBitThemePlayed);
        EnterScene();
    }
    // The id must belong to an existing window: Component gives null for a missing one, and the
    // result is dereferenced at once.
    float Height(int group, int id) { return Component(group, id)->GetSize()->y; }
};

TEST_F(cScene16Test, TheWhistleBringsTheBirdsAndOpensTheStatues)
{
    // The sound is opened before the entry, so that sounds started by the entry itself can be
    // queried too.
    OpenSound();
    Profile().Found(cScene16::kWhistle).Held(cScene16::kWhistle);
    EnterScene();
    EXPECT_TRUE(Interest(2));
    EXPECT_FALSE(Enabled(kMain, 4800));
    EXPECT_FALSE(Enabled(kMain, 4801));

    Click(kMain, 4803);
    EXPECT_TRUE(Bit(1));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(378));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_FALSE(Interest(2)) << "cleared at once";
    EXPECT_FALSE(Enabled(kMain, 4803));
    // The click only has to produce the use event; the test itself empties the hand and marks the
    // whistle as used, to keep the profile in step with it.
    Profile().Held(-1).Used(cScene16::kWhistle);

    // RunUntil returns the seconds it took to reach the step, and the later waits build on that:
    // 1.5 for the first bird, then up to 4.9, 5.05, 6.05 and 7.55 s after the click. Each check
    // thus falls just before or just after the moment it is about, and changing one wait shifts
    // all those after it.
    const double bird = RunUntil(Step(cScene16::kFirstBird), 2.0);
    EXPECT_NEAR(bird, 1.5, 0.05);
    EXPECT_TRUE(Visible(kMain, 147));
    Run(4.9 - bird);
    EXPECT_FALSE(cScene16::FleeFlag()) << "not before 5.0 s";
    Run(0.15);
    EXPECT_TRUE(cScene16::FleeFlag()) << "at 5.0 s";
    Run(1.0);
    EXPECT_TRUE(Visible(kMain, 118)) << "the second bird at 6.0 s";
    for (int id : {4800, 4801, 4805, 4806, 500116, 124})
        EXPECT_FALSE(Enabled(kMain, id)) << id << " before 7.5 s";
    Run(1.5);
    for (int id : {4800, 4801, 4805, 4806, 500116, 124})
        EXPECT_TRUE(Enabled(kMain, id)) << id << " at 7.5 s";
}

TEST_F(cScene16Test, TheThemePlaysOnTheFirstVisitOnly)
{
    OpenSound();
    EnterScene();
    // The entry sets this bit in the record, and the record survives LeaveScene, which is how the
    // second entry differs from the first.
    EXPECT_TRUE(Bit(cScene16::kBitThemePlayed));
    EXPECT_TRUE(cSoundEngine::Instance().IsSceneMusicPlaying(cScene16::kMelody));
    LeaveScene();
    RunWithSound(0.1);
    EnterScene();
    EXPECT_FALSE(cSoundEngine::Instance().IsSceneMusicPlaying(cScene16::kMelody));
}

TEST_F(cScene16Test, TheWrongObjectUnderTheSkyOnlyComments)
{
    // The crown is a valid item, but it belongs to the lion. Under the sky it must leave bit 1
    // clear and send no use event, so the player keeps it.
    Profile().Found(cScene16::kCrown).Held(cScene16::kCrown);
    EnterScene();
    Click(kMain, 4803);
    EXPECT_FALSE(Bit(1));
    EXPECT_EQ(LastText(), L"The sky is full of bugs. If only something could chase them off.");
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
}

TEST_F(cScene16Test, AfterTheWhistleTheSceneStartsWithoutBugsOrFlies)
{
    OpenSound();
    cScene16::FleeFlag() = true; // left up by an earlier visit
    EnterAfterWhistle();
    EXPECT_FALSE(cScene16::FleeFlag()) << "Start clears it";
    // Covers 65 window ids, both ends included. ASSERT ends the test at the first window that
    // exists instead of reporting each one.
    for (int id = 12200; id <= 12264; ++id)
        ASSERT_EQ(Component(kMain, id), nullptr) << id;
    EXPECT_FALSE(m_scene.BugsCreated());
    for (int id : {143, 144, 145, 146})
        EXPECT_FALSE(Visible(kMain, id)) << id;
    // Half a second passes with the sound running before the check, so a buzz that started late
    // would be noticed as well.
    RunWithSound(0.5);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(377));
    EXPECT_TRUE(Enabled(kMain, 4800));
    EXPECT_TRUE(Enabled(kMain, 4801));
    EXPECT_FALSE(Enabled(kMain, 4803));
    EXPECT_FALSE(Interest(2));
}

TEST_F(cScene16Test, BeforeTheWhistleTheBugsRoamAndBuzz)
{
    OpenSound();
    EnterScene();
    EXPECT_TRUE(m_scene.BugsCreated());
    for (int id : {12200, 12224, 12264})
        EXPECT_NE(Component(kMain, id), nullptr) << id;
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(377));
    EXPECT_FALSE(Enabled(kMain, 4800)) << "the lion waits for the birds";
    EXPECT_FALSE(Enabled(kMain, 4801));
    EXPECT_TRUE(Enabled(kMain, 4803));
}

// The flee rule: (bit 1, flee flag, bug) -> where its next path leads and how long it takes.
TEST_F(cScene16Test, TheFleeRule)
{
    EnterScene();
    struct sCase {
        const char* name;
        bool whistle;
        bool flee;
        int bug;
        int x[3]; // logical pixels of path points 1-3; 0: the base path
        // A negative value marks a case in which the bug does not flee: its duration must stay as
        // it was, and the zeros in x are not compared.
        float seconds;
        bool halted;
    };
    // Bugs 3, 20 and 40 stand for flocks 1, 2 and 3. After the whistle alone, flocks 1 and 2 leave
    // to the left, down to pixel -800, in 4 s, and flock 3 stays. Once the flee flag is up, the
    // bugs leave to the right, up to pixel 2100, in 6 s, flock 1 included, so the flag outweighs
    // the flock.
    const sCase cases[] = {
        {"flock 1 after the whistle", true, false, 3, {100, -300, -800}, 4.0f, true},
        {"flock 2 after the whistle", true, false, 20, {100, -300, -800}, 4.0f, true},
        {"flock 1 with the flee flag", true, true, 3, {1300, 1600, 2100}, 6.0f, true},
        {"flock 3 with the flee flag", true, true, 40, {1300, 1600, 2100}, 6.0f, true},
        {"flock 3 before the flag", true, false, 40, {0, 0, 0}, -1.0f, false},
        {"flock 1 before the whistle", false, false, 3, {0, 0, 0}, -1.0f, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cScene16::Bug* bug = m_scene.GetBug(c.bug);
        ASSERT_NE(bug, nullptr);
        bug->Reset();
        bug->SetGroup(kMain).SetId(cScene16::kFirstBugWindow + c.bug);
        // Read before BuildPath, because a fleeing bug has its duration replaced there.
        const float baseSeconds = bug->GetMoveDuration();
        Record().SetBit(1, c.whistle);
        cScene16::FleeFlag() = c.flee;
        Recorder().Clear();
        bug->BuildPath();
        // Points 1 to 3 are indexed below, so a shorter path has to end the test here.
        ASSERT_GE(bug->GetPath().size(), 4u);
        EXPECT_EQ(bug->IsHalted(), c.halted);
        if (c.seconds < 0.0f) {
            EXPECT_EQ(bug->GetMoveDuration(), baseSeconds);
            for (int i = 1; i < 4; ++i)
                EXPECT_LT(std::abs(bug->GetPath()[static_cast<size_t>(i)].x), 1.3f) << "stays on screen";
            // Both cases that end here have the flee flag down, so there is no kBugsGone to wait
            // for or cancel.
            continue;
        }
        EXPECT_FLOAT_EQ(bug->GetMoveDuration(), c.seconds);
        // The table starts at path point 1, hence the shift by one; point 0, where the path
        // begins, is not compared.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(bug->GetPath()[static_cast<size_t>(i + 1)].x, pixelToWorld(c.x[i], 0).x, 1e-4f) << i;
        // Only a flight under the flee flag announces the end of the bugs; the 4 s flight after
        // the whistle must not post it.
        const bool gonePosted = cEventQueue::Instance().IsPending(Step(cScene16::kBugsGone));
        EXPECT_EQ(gonePosted, c.flee);
        if (c.flee) {
            // Just past the 6 s flight, so that the posted step has been handled.
            Run(6.05);
            EXPECT_FALSE(m_scene.BugsUpdating()) << "136041 after 6 s";
        }
        // Keeps a step that is still waiting from being taken for one posted by the next case.
        cEventQueue::Instance().CancelPending(Step(cScene16::kBugsGone));
    }
    // A halted bug ignores the end of its move: no new path.
    cScene16::Bug* bug = m_scene.GetBug(0);
    Record().SetBit(1, true);
    cScene16::FleeFlag() = false;
    bug->BuildPath();
    ASSERT_TRUE(bug->IsHalted());
    const Vec2 last = bug->GetPath().back();
    // Calls the end of the move directly instead of waiting for it; an unchanged last point shows
    // that no other path was built.
    bug->OnCallback(1);
    EXPECT_EQ(bug->GetPath().back().x, last.x);
    EXPECT_EQ(bug->GetPath().back().y, last.y);
}

TEST_F(cScene16Test, TheCrownPlacedDuringATwitchWaitsForTheTwitchToEnd)
{
    OpenSound();
    EnterAfterWhistle();
    Click(kMain, 4800);
    Click(kLion, 4807);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(379));
    Run(0.1);

    Profile().Found(cScene16::kCrown).Held(cScene16::kCrown);
    // Cleared before the crown is placed, so the use event, the end of the twitch and the opening
    // counted below all come after it.
    Recorder().Clear();
    Click(kLion, 4802);
    EXPECT_TRUE(Bit(0));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(381));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    Profile().Held(-1).Used(cScene16::kCrown);
    EXPECT_TRUE(Visible(kLion, 209)) << "the crown shows at once";
    // After only 0.1 s the crown must be almost opaque, which rules out a slow fade-in.
    Run(0.1);
    EXPECT_GT(Component(kLion, 209)->GetAlpha(), 0.99f);
    EXPECT_FALSE(Enabled(kLion, 4807));

    // The twitch ends 1.4 s after it began, with its comment; only then the claws open.
    const double opened = RunUntil(Step(cScene16::kLionOpen), 2.0);
    ASSERT_GT(opened, 0.0);
    // The twitch had already run 0.1 s before the crown and 0.1 s after it, so 1.2 s of its 1.4 s
    // are left. An opening that ignored the twitch would come sooner.
    EXPECT_NEAR(opened, 1.2, 0.05);
    const sRecordedEvent* end = Recorder().Last(Step(cScene16::kLionTwitchEnd));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(LastText(), L"The lion's claws twitch, but they stay shut.");
    EXPECT_EQ(Recorder().Count(Step(cScene16::kLionOpen)), 1);
}

TEST_F(cScene16Test, TheOpeningClawsAreCroppedAsTheyGo)
{
    EnterAfterWhistle();
    Click(kMain, 4800);
    // Both heights are taken while the claws are still shut, since the crop is measured as the
    // loss from here.
    const float upper = Height(kLion, 204);
    const float lower = Height(kLion, 201);
    Profile().Found(cScene16::kCrown).Held(cScene16::kCrown);
    Click(kLion, 4802);
    Profile().Held(-1).Used(cScene16::kCrown);
    // With no twitch running there is nothing to wait for, so the opening has to begin within half
    // a second.
    ASSERT_GT(RunUntil(Step(cScene16::kLionOpen), 0.5), 0.0);
    EXPECT_TRUE(m_scene.IsLionOpening());
    // Long enough to pass both the release of the figurine at 1 s and the end of the opening.
    Run(1.6);
    EXPECT_FALSE(m_scene.IsLionOpening());
    const float h140 = cScene16::H(140.0f);
    // The upper and the lower claw each lose the same height, 140 pixels converted by H to the
    // units of GetSize.
    EXPECT_NEAR(upper - Height(kLion, 204), h140, 0.002f);
    EXPECT_NEAR(lower - Height(kLion, 201), h140, 0.002f);
    EXPECT_TRUE(Enabled(kLion, cScene16::kFigurine)) << "freed 1 s into the opening";
    EXPECT_TRUE(Visible(kMain, 117));
}

TEST_F(cScene16Test, BothObjectsTakenCloseTheCloseUpAndASecondVisitIsRestored)
{
    EnterAfterWhistle();
    Click(kMain, 4801);
    Profile().Found(cScene16::kRing).Held(cScene16::kRing);
    Click(kGriffon, 4804);
    EXPECT_TRUE(Bit(2));
    Profile().Held(-1).Used(cScene16::kRing);
    // The objects cannot be taken at the moment the ring is placed; the wait lets them become
    // enabled.
    Run(1.2);
    ASSERT_TRUE(Enabled(kGriffon, cScene16::kRivet));
    ASSERT_TRUE(Enabled(kGriffon, cScene16::kPebble));
    // From here only the two pickups are recorded, so the close count goes from 0 after the first
    // to 1 after the second, whatever was posted earlier.
    Recorder().Clear();
    Click(kGriffon, cScene16::kRivet);
    EXPECT_TRUE(Bit(5));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 0);
    // The event carries a pointer to the collected window itself, so identity is compared and not
    // an id.
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kGriffon, cScene16::kRivet));
    Click(kGriffon, cScene16::kPebble);
    EXPECT_TRUE(Bit(6));
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(Enabled(kMain, 4801));
    EXPECT_FALSE(Interest(1));
    // The pickups set the bits of the scene, while the test enters the items in the profile. The
    // second visit is restored from what was stored before leaving.
    Profile().Found(cScene16::kRivet).Found(cScene16::kPebble);
    LeaveScene();

    EnterScene();
    EXPECT_FALSE(Enabled(kMain, 4801));
    EXPECT_TRUE(Enabled(kMain, 4800));
    EXPECT_TRUE(Visible(kMain, 116));
    EXPECT_FALSE(Visible(kMain, 114));
    EXPECT_FALSE(Visible(kMain, 110));
    EXPECT_FALSE(Visible(kMain, 111));
    EXPECT_TRUE(Visible(kGriffon, 304));
    EXPECT_FALSE(Enabled(kGriffon, 4804));
    // About three frames at 60 per second, so the objects are checked after the scene has updated
    // and not only at entry.
    Run(0.05);
    EXPECT_FALSE(Enabled(kGriffon, cScene16::kRivet));
    EXPECT_FALSE(Enabled(kGriffon, cScene16::kPebble));
}

TEST_F(cScene16Test, HintsFollowTheProgress)
{
    // The whistle in the bag.
    Profile().Found(cScene16::kWhistle).Bit(kScene, cScene16::kBitThemePlayed);
    EnterScene();
    AskHint();
    EXPECT_EQ(LastText(), L"Perhaps a call would bring the birds.");
    ExpectHintAnswer(Recorder(), HintAt(0.0459f, 0.0759f));
    LeaveScene();

    // The lion open in front, the handle taken, the crown in the bag.
    Profile().Used(cScene16::kWhistle).Bit(kScene, cScene16::kBitWhistle).Found(cScene16::kBook);
    Profile().Found(cScene16::kHandle).Bit(kScene, cScene16::kBitHandle).Found(cScene16::kCrown);
    EnterScene();
    Click(kMain, 4800);
    // Brings the lion's group to the front without relying on how far the click's own opening has
    // got, because the hint depends on which group is in front.
    Gui().ShowGroup(kLion, false, false);
    AskHint();
    ExpectHintAnswer(Recorder(), HintAt(-0.0429f, 0.2744f));
    Gui().HideGroup(kLion);
    // The progress is the same as for the previous question; only the close-up is gone, and the
    // answer changes from a place in the close-up to a kept one in the main view.
    AskHint();
    ExpectHintAnswer(Recorder(), HintKeptAt(-0.4548f, -0.1706f));
    LeaveScene();

    // Everything done.
    Profile().Used(cScene16::kCrown).Found(cScene16::kFigurine).Used(cScene16::kRing).Found(cScene16::kRivet);
    Profile().Found(cScene16::kPebble);
    EnterScene();
    AskHint();
    // All items are now used or found in the profile. The bits for the crown, ring and pickups
    // were not set here, so the answer must not need them.
    ExpectHintAnswer(Recorder(), NoHint(kScene));
}

// The fixture starts the toggle at true, so the texts come in a fixed order: the warning, the
// winding paths, the warning again. The second click follows a new entry, which shows that the
// toggle is not reset by a visit.
TEST_F(cScene16Test, TheLabyrinthCommentsAlternateAcrossVisits)
{
    EnterAfterWhistle();
    Click(kMain, 4806);
    EXPECT_EQ(LastText(), L"A labyrinth. I had better not get lost in there.");
    LeaveScene();
    EnterScene();
    Click(kMain, 4806);
    EXPECT_EQ(LastText(), L"The paths of the labyrinth wind on and on.");
    Click(kMain, 4806);
    EXPECT_EQ(LastText(), L"A labyrinth. I had better not get lost in there.");
    Click(kMain, 4805);
    EXPECT_EQ(LastText(), L"The castle stands behind the gate.");
}

namespace {
// A target that is no part of the scene. It shares EVT_CALLBACK with the scene's own targets, so
// its count reveals a clean-up that cancels by event id instead of by target.
struct sOtherTarget : CallbackTarget {
    int calls = 0;
    void OnCallback(int) override { ++calls; }
};
} // namespace

// Leaving in the middle of the whistle, with a figure's twitch running: nothing of the visit
// stays pending, another cartridge's callback does, and twenty visits leave nothing behind.
TEST_F(cScene16Test, LeavingEndsTheVisitAndOnlyTheVisit)
{
    OpenSound();
    sOtherTarget other;
    for (int visit = 0; visit < 20; ++visit) {
        // The record persists from one round to the next, so the whistle bit must be cleared or
        // the sky could not be clicked again and no bugs would be built.
        Record().SetBit(cScene16::kBitWhistle, false);
        Profile().Found(cScene16::kWhistle).Held(cScene16::kWhistle);
        EnterScene();
        // The bound matches the 65 bug windows, 12200 to 12264, so the later check for 0 starts
        // from a well-filled visit.
        EXPECT_GT(m_scene.GetVisitObjectCount(), 65);
        Click(kMain, 4803);
        Profile().Held(-1);
        // Leaves the scene between the first bird at 1.5 s and the flee flag at 5.0 s, while later
        // steps of the whistle are still waiting.
        Run(2.0);
        // Scheduled before the leave and due after it, so it is in the queue while the scene
        // cancels its own events.
        other.Schedule(0, 1.0f);
        LeaveScene();
        Frame(kFrameStep); // cancelled events leave the queue with its next update
        EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
        EXPECT_EQ(m_scene.GetBuilderCount(), 0);
        for (int k = 0; k <= 51; ++k)
            ASSERT_FALSE(cEventQueue::Instance().IsPending(Step(k))) << k;
        for (int group : {kMain, kLion, kGriffon})
            EXPECT_EQ(Gui().FindGroup(group), nullptr);
        EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another target's callback lives on";
        Run(1.05);
        // Exactly one call per round: a lost callback would leave the count behind, a repeated one
        // would push it ahead.
        EXPECT_EQ(other.calls, visit + 1);
        EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    }
}

// The stones first drift in by a share of their bob given by their phase, out of step, then bob
// with the whole amplitude and period: (window, pixel, direction, phase, period).
TEST_F(cScene16Test, TheStonesDriftInByTheirPhaseThenBobWithTheirPeriod)
{
    struct sStone {
        int window;
        float x, y;
        float degrees;
        // A percentage: it gives both the share of the period that the first drift lasts and the
        // share of the amplitude at which the stone starts.
        float phase;
        float period;
    };
    const sStone stones[] = {
        {131, 483, 56, 0.0f, 5.0f, 8.16f},
        {126, 484, 58, -90.0f, 70.0f, 6.4f},
        {134, 438, 113, 0.0f, 55.0f, 9.44f},
        {139, 437, 18, -163.6f, 85.0f, 7.2f},
    };
    EnterAfterWhistle();
    // The step may already have run during the entry; otherwise it is awaited here. Its frame is
    // the zero point for all stone times below.
    if (!Recorder().Saw(Step(cScene16::kStoneDrift))) {
        ASSERT_GE(RunUntil(Step(cScene16::kStoneDrift), 0.5), 0.0);
    }
    const int drift = Recorder().Last(Step(cScene16::kStoneDrift))->frame;
    for (const sStone& st : stones) {
        SCOPED_TRACE(st.window);
        const float s = st.phase / 100.0f;
        const float d = st.degrees * 3.14159265f / 180.0f;
        const Vec2 rest = pixelToWorld(st.x, st.y);
        // The full amplitude is 0.006, so a phase of 85 starts a stone 0.0051 away from rest.
        const float reach = 0.006f * s;
        // Half-way through its first drift (easing: the square root of the time) a stone is
        // 1 - sqrt(1/2) of its drift away from rest.
        const double half = st.period * s / 2.0;
        // Waits only for the time still missing, as the clock runs on from stone to stone. The
        // table is therefore ordered by half-time: 0.204, 2.24, 2.596 and 3.06 s. A stone with an
        // earlier half-time placed further down would ask for a negative wait.
        Run(half - (Recorder().GetFrame() - drift) / 60.0);
        // Taken from the frames really run, because a wait ends on a whole frame. At t = 0.5 the
        // expected share is 1 - 0.707, about 0.293.
        const double t = (Recorder().GetFrame() - drift) / 60.0 / (st.period * s);
        const Vec2 p = *Component(kMain, st.window)->GetPosition();
        const Vec2 away = p - rest;
        EXPECT_NEAR(std::hypot(away.x, away.y) / reach, 1.0 - std::sqrt(t), 0.06);
        if (reach > 0.0f) {
            // The projection on the direction equals the full distance only if the stone lies
            // exactly that way; one on the opposite side would give the negative value.
            EXPECT_NEAR(away.x * std::cos(d) + away.y * std::sin(d), std::hypot(away.x, away.y), 1e-5f)
                << "along its direction";
        }
    }
    Run(30.0);
    for (const sStone& st : stones) {
        SCOPED_TRACE(st.window);
        std::vector<int> bobs;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(cScene16::kStoneBob) && e.param == st.window)
                bobs.push_back(e.frame);
        // The slowest stone sets the length of the run: window 134 bobs at about 5.19, 14.63 and
        // 24.07 s, and the clock stands near 33.06 s, just before its fourth.
        ASSERT_GE(bobs.size(), 3u);
        // For window 131 this is 8.16 * 0.05, about 0.41 s; from then on the bobs are a whole
        // period apart.
        EXPECT_NEAR((bobs[0] - drift) / 60.0, st.period * st.phase / 100.0, 0.03) << "the first drift";
        for (size_t i = 1; i < bobs.size(); ++i)
            EXPECT_NEAR((bobs[i] - bobs[i - 1]) / 60.0, st.period, 0.03) << i;
    }
}

// The flies circle, each swarm on its own period, until the first bird fades them: 3.5 s later
// no new circle starts, while the one running ends its turn.
TEST_F(cScene16Test, TheFliesCircleUntilTheBirdFadesThem)
{
    struct sSwarm {
        // The circle event carries this row as its parameter, not the window id, and the windows
        // are not in row order.
        int row;
        int window;
        double period;
    };
    const sSwarm swarms[] = {{0, 144, 5.0}, {1, 143, 4.0}, {2, 146, 5.0}, {3, 145, 4.0}};
    EnterScene();
    const int start = Recorder().GetFrame();
    Run(11.0);
    for (const sSwarm& f : swarms) {
        SCOPED_TRACE(f.row);
        std::vector<int> circles;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == Step(cScene16::kFliesCircle) && e.param == f.row)
                circles.push_back(e.frame);
        // The division is cut to whole turns and the one at the start is added: a period of 5 s
        // gives circles at 0, 5 and 10 s, one of 4 s at 0, 4 and 8 s, so 3 in both cases.
        ASSERT_EQ(circles.size(), static_cast<size_t>(11.0 / f.period) + 1);
        EXPECT_LE(circles[0] - start, 1);
        for (size_t i = 1; i < circles.size(); ++i)
            EXPECT_NEAR((circles[i] - circles[i - 1]) / 60.0, f.period, 0.03);
        EXPECT_TRUE(Component(kMain, f.window)->GetTransform()->IsRotatingAboutPivot());
    }

    // Posts the fade directly, so the test needs neither the whistle nor a bird.
    Post(Step(cScene16::kFliesFade));
    const double stop = RunUntil(Step(cScene16::kFliesStop), 4.0);
    EXPECT_NEAR(stop, 3.5, 0.03);
    const int circles = Recorder().Count(Step(cScene16::kFliesCircle));
    bool stillTurning = false;
    for (const sSwarm& f : swarms) {
        EXPECT_NEAR(Component(kMain, f.window)->GetAlpha(), 0.0f, 1e-3f) << f.window;
        stillTurning = stillTurning || Component(kMain, f.window)->GetTransform()->IsRotatingAboutPivot();
    }
    // The stop falls about 14.5 s after the entry, while the turns begun at 10 s and 12 s last
    // until 15 s and 16 s. One swarm still turning is enough here.
    EXPECT_TRUE(stillTurning) << "the running turn is not cut";
    EXPECT_FALSE(cEventQueue::Instance().IsPending(Step(cScene16::kFliesCircle)));
    // Longer than two turns of the slowest swarm, so a circle that was started again would show in
    // the count.
    Run(12.0);
    EXPECT_EQ(Recorder().Count(Step(cScene16::kFliesCircle)), circles);
    for (const sSwarm& f : swarms)
        EXPECT_FALSE(Component(kMain, f.window)->GetTransform()->IsRotatingAboutPivot()) << f.window;
}

} // namespace
