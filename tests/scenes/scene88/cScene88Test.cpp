/*
 * Plays scene 88 with chosen items in the profile and checks its spots, pictures, actions and
 * recorded events. The machine loops through idle states until the compass stops it, after which
 * the entrance can open; the mechanism takes two parts in a fixed order and gives up the hack; the
 * close-up trades the wrench for a fragment that opens the entrance again. The hints choose among
 * these tasks. The profile is set before EnterScene, which derives the opening state from it, and
 * the recorder is cleared wherever a check must count from a certain moment.
 */
#include "support/scenekit/DataDrivenLocationTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene88/cScene88.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene88;
constexpr int kScene = S::kScene;
constexpr int kGuid = S::kGuid;
constexpr int kCloseUp = S::kCloseUpGroup;
// The click event of the entrance once it is open.
constexpr int kGotoScene97 = 11646830;

// Components of the location and the close-up.
constexpr int kCloseUpSpot = 149;
constexpr int kMechanismSpot = 157;
constexpr int kHackSpot = 163;
constexpr int kControlSpot = 218;
constexpr int kHandSpot = 227;
constexpr int kLookSpot = 228;
// This and the next id belong to the close-up's group, kCloseUp. The spots above are looked up in
// the location's group, kGuid.
constexpr int kWrenchSpot = 160;
constexpr int kFragmentSpot = 161;

class cScene88Test : public DataDrivenLocationTest<cScene88> {
protected:
    void SetUp() override
    {
        DataDrivenLocationTest<cScene88>::SetUp();
        WriteManifestFiles("data/Common/");
    }

    // Hides the base version, so the tests here also demand that dragging an item over a spot
    // shows the given cursor. A missing component is tested for again because a failed check in
    // the base call does not stop this one.
    void ExpectSpot(int group, int id, int click, int cursor)
    {
        DataDrivenLocationTest<cScene88>::ExpectSpot(group, id, click, cursor);
        if (iGUIComponent* c = Find(group, id)) {
            EXPECT_EQ(c->GetDragOverEvent(0.0f, 0.0f), cursor) << id;
        }
    }
    // -1 means that there is no swarm, which keeps it apart from a swarm with no fireflies in it.
    int SwarmSize()
    {
        const cVFXFireflySwarm* swarm = m_scene.GetMachine().GetSwarm();
        return swarm ? swarm->GetFireflyCount() : -1;
    }
    // The position is given in picture coordinates. The small tolerance covers rounding in the
    // conversion to scene coordinates.
    void ExpectAt(int id, int x, int y)
    {
        iGUIComponent* c = Find(kGuid, id);
        ASSERT_NE(c, nullptr);
        const Vec2 at = ToScenePoint(x, y);
        EXPECT_NEAR(c->GetPosition()->x, at.x, 1e-5f) << id;
        EXPECT_NEAR(c->GetPosition()->y, at.y, 1e-5f) << id;
    }
    // The entrance shows its state in several places that must agree: the spot, the fireflies, the
    // sparkle and the map interest. When closed, the swarm must exist and be empty, so a missing
    // one (-1) fails. The sparkles come from the recorder, so those of an earlier visit have to be
    // cleared before a closed entrance is checked.
    void ExpectEntrance(bool open)
    {
        if (open) {
            ExpectSpot(kGuid, S::kEntrance, kGotoScene97, EVT_CURSOR_ZOOM);
            EXPECT_EQ(Find(kGuid, S::kEntrance)->OnMouseEnter(0.0f, 0.0f), EVT_UI_SOUND_HOVER);
            EXPECT_EQ(SwarmSize(), S::Machine::kFireflyCount) << "the fireflies mark it";
            ExpectMarkedOnce(S::kEntrance, 5151);
        } else {
            EXPECT_FALSE(Enabled(kGuid, S::kEntrance));
            EXPECT_EQ(SwarmSize(), 0);
            EXPECT_TRUE(SparkleWindows(S::kEntrance).empty());
        }
        EXPECT_EQ(Interest(S::kInterestEntrance), open);
    }
    // Every sparkle on the spot was drawn on its one marker window.
    void ExpectMarkedOnce(int spot, int window)
    {
        const std::vector<int> windows = SparkleWindows(spot);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(windows.empty()) << spot;
        for (int id : windows)
            EXPECT_EQ(id, window) << spot;
        EXPECT_EQ(CountInGroup(kGuid, window), 1) << spot;
    }
    // The close-up opened by its spot, shown as the HUD shows it.
    void OpenCloseUp()
    {
        Click(kGuid, kCloseUpSpot);
        Gui().ShowGroup(kCloseUp, false, false);
    }
};

// --- The machine ---

TEST_F(cScene88Test, TheIdleMachineDrawsTheLightAboutFifteenAndTheSwingAboutTenPercentOfItsPauses)
{
    EnterScene();
    ASSERT_EQ(m_scene.GetMachine().GetState(), S::Machine::kIdle);
    int light = 0;
    int swing = 0;
    int again = 0;
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        // The draw before may have left the machine in another state. Each draw has to start from
        // idle, with the recorder empty, to be counted by itself.
        m_scene.GetMachine().SetState(S::Machine::kIdle);
        Recorder().Clear();
        Post(S::kEvtIdleDraw);
        const int state = m_scene.GetMachine().GetState();
        // The comparison yields 0 or 1, so each draw adds to at most one of the three counters.
        light += state == S::Machine::kLight;
        swing += state == S::Machine::kSwing;
        // A pause that draws no time bobs at once.
        again += state == S::Machine::kIdle &&
                 (PendingCount(S::kEvtIdleBob) == 1 || Recorder().Count(S::kEvtIdleBob) == 1);
    }
    // The limits allow for chance. With 10000 draws at 15 percent the standard deviation is about
    // 36, so 110 is roughly three of them; at 10 percent it is 30, and 100 is a little more than
    // three.
    EXPECT_NEAR(light, 1500, 110);
    EXPECT_NEAR(swing, 1000, 100);
    // The sum reaches 10000 only if no draw is lost: a machine that stays idle without exactly one
    // bob, pending or delivered, is missing from it. This also shows that bobs do not pile up over
    // the repeated SetState calls.
    EXPECT_EQ(light + swing + again, kDraws) << "the rest bob again after a pause";
}

TEST_F(cScene88Test, EachIdleStateRunsItsStepsAndReturnsToIdle)
{
    EnterScene();
    // The seconds are upper limits for the way back to idle, not exact lengths.
    const struct {
        int state;
        std::vector<int> steps;
        double seconds;
    } cases[] = {
        {S::Machine::kLight, {S::kEvtLightOff, S::kEvtLightPulse, S::kEvtLightWait, S::kEvtLightOn}, 2.2},
        {S::Machine::kSwing, {S::kEvtSwingOut, S::kEvtSwingShake, S::kEvtSwingBack}, 2.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Recorder().Clear();
        // The new state travels as the event's parameter.
        Post(S::kEvtMachineState, nullptr, c.state);
        // A draw of the idle state that stayed in the queue could change the state in the middle
        // of the light or the swing.
        EXPECT_EQ(PendingCount(S::kEvtIdleDraw), 0) << "leaving idle drops its steps";
        ASSERT_GE(RunUntilTrue([&] { return m_scene.GetMachine().GetState() == S::Machine::kIdle; }, c.seconds), 0.0);
        // Each step must come exactly once, so neither a skipped step nor a second chain running
        // beside the first gets through.
        for (int step : c.steps)
            EXPECT_EQ(Recorder().Count(step), 1) << step;
        EXPECT_EQ(Recorder().Count(S::kEvtIdleBob), 1) << "idle starts over";
    }
}

TEST_F(cScene88Test, TheCompassStopsTheMachineWhichFadesAwayAndOpensTheEntrance)
{
    OpenSound();
    Profile().Found(S::kMagneticCompass).Found(S::kControlElement).Found(S::kHack);
    EnterScene();
    ExpectSpot(kGuid, S::kCompassSpot, S::kEvtCompassSpot, EVT_CURSOR_GEARS);
    ExpectMarkedOnce(S::kCompassSpot, 5150);
    EXPECT_TRUE(Interest(S::kInterestCompass));
    EXPECT_FALSE(Enabled(kGuid, S::kEntrance));

    // Empty-handed: the machine only sounds.
    Click(kGuid, S::kCompassSpot);
    EXPECT_TRUE(Playing(S::kSoundCompassEmpty));
    EXPECT_EQ(LastText(), L"The machine turns on its own. Something could stop it.");

    // A light change is under way when the compass comes.
    Post(S::kEvtMachineState, nullptr, S::Machine::kLight);
    // Makes sure that a step of the light is waiting, so that the check for an empty queue after
    // the compass has something to prove.
    ASSERT_EQ(PendingCount(S::kEvtLightPulse), 1);
    Recorder().Clear();
    Profile().Held(S::kMagneticCompass);
    Click(kGuid, S::kCompassSpot);
    EXPECT_TRUE(Playing(S::kSoundCompass));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_FALSE(Interest(S::kInterestCompass));
    // The spot, the interest, the state and the bit change at once with the click, while the
    // entrance has to wait until the closing and the fading are over.
    EXPECT_FALSE(Enabled(kGuid, S::kCompassSpot));
    EXPECT_EQ(m_scene.GetMachine().GetState(), S::Machine::kClosing);
    EXPECT_EQ(PendingInRange(S::kEvtMachineState, S::kEvtEntranceDecision), 0) << "the loop's steps are dropped";
    EXPECT_TRUE(Bit(S::kBitCompassUsed));
    EXPECT_TRUE(Running(S::kActionMachineCloses));
    EXPECT_FALSE(Visible(kGuid, 214));
    EXPECT_TRUE(Visible(kGuid, 213));

    // The data's rocking, twice and once more, then the fading and the entrance.
    ASSERT_GE(RunUntil(S::kEvtClosingRock, 1.0), 0.0);
    // The first rock carries 2 as its parameter, and three rocks have been counted by the time the
    // closing is done.
    EXPECT_EQ(Recorder().Last(S::kEvtClosingRock)->param, 2);
    ASSERT_GE(RunUntil(S::kEvtClosingDone, 3.5), 0.0);
    EXPECT_EQ(Recorder().Count(S::kEvtClosingRock), 3);
    EXPECT_EQ(m_scene.GetMachine().GetState(), S::Machine::kFading);
    ASSERT_GE(RunUntil(S::kEvtEntranceDecision, 1.5), 0.0);
    // The ids from the idle bob to the last swing step lie in one row. The recorder was cleared
    // just before the compass was used, so a count above zero would mean that a dropped step still
    // ran.
    for (int step = S::kEvtIdleBob; step <= S::kEvtSwingBack; ++step)
        EXPECT_EQ(Recorder().Count(step), 0) << step;
    EXPECT_NEAR(Find(kGuid, 200)->GetAlpha(), 0.0f, 0.05f) << "faded away";
    ExpectEntrance(true);
    Click(kGuid, S::kEntrance);
    EXPECT_EQ(Recorder().Count(kGotoScene97), 1);

    // A second visit: no machine, the entrance open at once.
    LeaveScene();
    // The sparkle on the entrance must come from the second visit, so the first visit's events are
    // removed.
    Recorder().Clear();
    EnterScene();
    for (int id = 200; id <= 216; ++id)
        EXPECT_FALSE(Visible(kGuid, id)) << id;
    EXPECT_FALSE(Enabled(kGuid, S::kCompassSpot));
    ExpectEntrance(true);
}

TEST_F(cScene88Test, TheEntranceIsOpenUntilTheGasBurnerAndAgainWithTheFragmentUntilTheCircuitPlate)
{
    // All eight combinations of the three items. Without the gas burner the entrance is open
    // whatever else was found; with it, the entrance is open only if the fragment has been found
    // and the circuit plate has not.
    const struct {
        bool gasBurner;
        bool fragment;
        bool circuitPlate;
        bool open;
    } cases[] = {
        {false, false, false, true}, {false, false, true, true}, {false, true, false, true},
        {false, true, true, true},   {true, false, false, false}, {true, false, true, false},
        {true, true, false, true},   {true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gasBurner << c.fragment << c.circuitPlate);
        ForgetItems();
        // The used compass is the condition for every row, since the entrance stays shut while the
        // machine is still there.
        Profile().Used(S::kMagneticCompass);
        if (c.gasBurner)
            Profile().Found(S::kGasBurner);
        if (c.fragment)
            Profile().Found(S::kLockFragment3);
        if (c.circuitPlate)
            Profile().Found(S::kCircuitPlate);
        Recorder().Clear();
        EnterScene();
        ExpectEntrance(c.open);
        LeaveScene();
    }
}

// --- The mechanism ---

TEST_F(cScene88Test, TheMechanismTakesTheChainThenTheTurningMechanismAndItsHandSpotFreesTheHack)
{
    OpenSound();
    // Both parts are in the bag, but the wrong one is in the hand, to test the order first.
    Profile().Found(S::kChain).Found(S::kTurningMechanism).Held(S::kTurningMechanism);
    EnterScene();
    ExpectSpot(kGuid, kMechanismSpot, S::kEvtMechanism, EVT_CURSOR_GEARS);
    EXPECT_TRUE(Interest(S::kInterestMechanism));

    // The turning mechanism before the chain goes back to the bag.
    Click(kGuid, kMechanismSpot);
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_RETURN), 1);
    EXPECT_EQ(LastText(), L"The chain has to go on first.");
    // A refused part must not be used up, because it is needed again after the chain.
    EXPECT_FALSE(Profile().Get().IsItemUsed(S::kTurningMechanism));
    EXPECT_FALSE(Running(S::kActionTurningMechanism));

    Profile().Held(S::kChain);
    Click(kGuid, kMechanismSpot);
    EXPECT_TRUE(Playing(S::kSoundChain));
    EXPECT_TRUE(Profile().Get().IsItemUsed(S::kChain));
    EXPECT_TRUE(Running(S::kActionChain));
    ASSERT_GE(RunUntil(S::kEvtRefresh, 2.0), 0.0);
    EXPECT_TRUE(Visible(kGuid, 124));
    // The same spot takes both parts, so the refresh after the chain has to arm it once more.
    ExpectSpot(kGuid, kMechanismSpot, S::kEvtMechanism, EVT_CURSOR_GEARS);

    // Empty-handed it asks for what is missing.
    Profile().Held(-1);
    Click(kGuid, kMechanismSpot);
    EXPECT_EQ(LastText(), L"A turning mechanism is missing here.");

    Profile().Held(S::kTurningMechanism);
    Recorder().Clear();
    Click(kGuid, kMechanismSpot);
    EXPECT_TRUE(Playing(S::kSoundTurningMechanism));
    EXPECT_TRUE(Running(S::kActionTurningMechanism));
    // With the second part in, this spot has no task left. The hand spot takes over once the
    // action's refresh arrives.
    EXPECT_FALSE(Enabled(kGuid, kMechanismSpot));
    ASSERT_GE(RunUntil(S::kEvtRefresh, 2.0), 0.0);
    EXPECT_TRUE(Visible(kGuid, 128));
    EXPECT_TRUE(Visible(kGuid, 129));
    ExpectSpot(kGuid, kHandSpot, S::kEvtHandSpot, EVT_CURSOR_HAND);
    ExpectMarkedOnce(kHandSpot, 5227);
    EXPECT_TRUE(Interest(S::kInterestMechanism));

    // The hand spot runs the mechanism; a second click changes nothing.
    Click(kGuid, kHandSpot);
    EXPECT_TRUE(Playing(S::kSoundHandSpot));
    EXPECT_TRUE(Bit(S::kBitHandSpotClicked));
    EXPECT_TRUE(Running(S::kActionMechanismRuns));
    // Two actions start with the click: the run itself and an accompanying one that goes on until
    // kEvtStopAction104 ends it.
    EXPECT_TRUE(Running(S::kActionMechanismIdle));
    EXPECT_FALSE(Enabled(kGuid, kHandSpot));
    EXPECT_FALSE(Enabled(kGuid, kHackSpot)) << "not while it runs";
    Run(0.5);
    // Posted directly, because the disabled spot no longer passes a click on.
    Post(S::kEvtHandSpot);
    EXPECT_TRUE(Bit(S::kBitHandSpotClicked));
    // Not restarted: the run ends 1.5 s after the first click, and its refresh follows.
    ASSERT_GE(RunUntil(S::kEvtRefresh, 1.4), 0.0);
    EXPECT_EQ(Recorder().Count(S::kEvtStopAction104), 1);
    EXPECT_FALSE(Running(S::kActionMechanismIdle));
    ExpectSpot(kGuid, kHackSpot, S::kEvtTakeHack, EVT_CURSOR_HAND);
    // The parts must rest at these places after the run. The second visit is compared with the
    // same numbers, so a restored scene has to look like one that was just played.
    ExpectAt(103, 956, 3);
    ExpectAt(104, 985, 313);

    Profile().Held(-1);
    Click(kGuid, kHackSpot);
    EXPECT_EQ(CollectedCount(S::kHack), 1);
    EXPECT_FALSE(Visible(kGuid, 104));
    EXPECT_FALSE(Enabled(kGuid, kHackSpot));
    EXPECT_FALSE(Interest(S::kInterestMechanism));

    // A second visit restored from the record: the parts where they rest, no sparkle left.
    LeaveScene();
    // The checks for no sparkle below look only at the second visit.
    Recorder().Clear();
    EnterScene();
    ExpectAt(103, 956, 3);
    ExpectAt(104, 985, 313);
    EXPECT_FALSE(Visible(kGuid, 104));
    EXPECT_TRUE(Visible(kGuid, 124));
    for (int spot : {kMechanismSpot, kHackSpot, kHandSpot}) {
        EXPECT_FALSE(Enabled(kGuid, spot)) << spot;
        EXPECT_TRUE(SparkleWindows(spot).empty()) << spot;
    }
}

TEST_F(cScene88Test, TheControlElementTheLookSpotAndTheHiddenFigures)
{
    EnterScene();
    ExpectSpot(kGuid, kLookSpot, S::kEvtLookSpot, EVT_CURSOR_ZOOM);
    Click(kGuid, kLookSpot);
    EXPECT_EQ(LastText(), L"What a beautiful view over the valley.");

    ExpectSpot(kGuid, kControlSpot, S::kEvtTakeControlElement, EVT_CURSOR_HAND);
    EXPECT_TRUE(Interest(S::kInterestControlElement));
    Click(kGuid, kControlSpot);
    EXPECT_EQ(CollectedCount(S::kControlElement), 1);
    EXPECT_FALSE(Enabled(kGuid, kControlSpot));
    EXPECT_FALSE(Visible(kGuid, 217));
    EXPECT_FALSE(Interest(S::kInterestControlElement));

    const int figures[] = {223, 224, 225, 226};
    // Figures and events run in parallel: 223 sends the first piece event and 226 the fourth.
    // Component 225 is therefore the third piece and sets kBitPiece3 below.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Visible(kGuid, figures[i]));
        EXPECT_TRUE(Enabled(kGuid, figures[i]));
        EXPECT_EQ(Find(kGuid, figures[i])->GetClickEvent(0.0f, 0.0f), S::kEvtPiece1 + i);
    }
    Click(kGuid, 225);
    EXPECT_TRUE(Bit(S::kBitPiece3));
    const sRecordedEvent* found = Recorder().Last(EVT_COLLECTIBLE_FOUND);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Payload<CollectibleFound>(), nullptr);
    EXPECT_EQ(found->Payload<CollectibleFound>()->lift, 40);

    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Visible(kGuid, 225)) << "found on the first visit";
    // Each figure is remembered by itself, so finding the third must not hide the first.
    EXPECT_TRUE(Visible(kGuid, 223));
    EXPECT_FALSE(Enabled(kGuid, kControlSpot));
    EXPECT_FALSE(Visible(kGuid, 217));
}

// --- The Illuminator ---

TEST_F(cScene88Test, TheWrenchFreesTheFragmentWhichReopensTheEntrance)
{
    OpenSound();
    // The gas burner without the fragment is the combination in which the entrance is shut, so its
    // opening further down is due to the fragment alone.
    Profile().Used(S::kMagneticCompass).Found(S::kGasBurner).Found(S::kWrench);
    EnterScene();
    ExpectEntrance(false);
    ExpectSpot(kGuid, kCloseUpSpot, S::kEvtOpenCloseUp, EVT_CURSOR_ZOOM);
    EXPECT_TRUE(Interest(S::kInterestCloseUp));

    OpenCloseUp();
    EXPECT_TRUE(m_scene.GetIlluminator()->IsOpen());
    ExpectSpot(kCloseUp, kWrenchSpot, S::kEvtWrenchSpot, EVT_CURSOR_GEARS);
    Click(kCloseUp, kWrenchSpot);
    EXPECT_EQ(LastText(), L"The bolts are too tight to turn by hand.");

    Profile().Held(S::kWrench);
    Recorder().Clear();
    Click(kCloseUp, kWrenchSpot);
    EXPECT_TRUE(Playing(S::kSoundWrench));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    cGUIMenu* closeUp = Gui().FindGroup(kCloseUp);
    ASSERT_NE(closeUp, nullptr);
    // The last component of the menu is drawn in front.
    EXPECT_EQ(closeUp->GetComponentAt(closeUp->GetComponentCount() - 1)->GetId(), 137) << "the wrench in front";
    EXPECT_TRUE(Running(S::kActionWrench));
    EXPECT_FALSE(Enabled(kCloseUp, kWrenchSpot));
    // While the wrench turns the Illuminator stays as it was.
    EXPECT_TRUE(Visible(kCloseUp, 135));
    EXPECT_FALSE(Visible(kCloseUp, 143));
    EXPECT_FALSE(Enabled(kCloseUp, kFragmentSpot));
    // The location changes as soon as the wrench is used, while the close-up keeps its old
    // pictures until kEvtWrenchDone.
    EXPECT_TRUE(Visible(kGuid, 108)) << "the location shows the wrench used";

    ASSERT_GE(RunUntil(S::kEvtWrenchDone, 3.0), 0.0);
    EXPECT_FALSE(Visible(kCloseUp, 135));
    EXPECT_TRUE(Visible(kCloseUp, 143));
    EXPECT_TRUE(Visible(kCloseUp, 145));
    ExpectSpot(kCloseUp, kFragmentSpot, S::kEvtTakeFragment, EVT_CURSOR_HAND);

    Recorder().Clear();
    // One click changes both groups: the fragment goes from the close-up, its picture from the
    // location, and the spot leading here is switched off although the close-up is still open.
    Click(kCloseUp, kFragmentSpot);
    EXPECT_EQ(CollectedCount(S::kLockFragment3), 1);
    EXPECT_FALSE(Enabled(kCloseUp, kFragmentSpot));
    EXPECT_FALSE(Visible(kCloseUp, 145));
    EXPECT_FALSE(Visible(kGuid, 123));
    EXPECT_TRUE(Visible(kGuid, 108));
    EXPECT_FALSE(Enabled(kGuid, kCloseUpSpot));
    EXPECT_FALSE(Interest(S::kInterestCloseUp));
    ExpectEntrance(true);

    Recorder().Clear();
    // With the close-up open, going back has to close it: the event leads to exactly one
    // EVT_ZOOM_CLOSE.
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(m_scene.GetIlluminator()->IsOpen());
}

TEST_F(cScene88Test, OpeningTheCloseUpWithAnItemHeldDropsItsDropAndEachVisitMarksASpotOnce)
{
    Profile().Found(S::kWrench).Held(S::kWrench);
    std::vector<int> markers;
    for (int visit = 0; visit < 2; ++visit) {
        EnterScene();
        // Queued with half a second of delay, so it is still waiting when the close-up opens and
        // has to be removed by that.
        cEventQueue::Instance().Post(EVT_HELD_ITEM_DROPPED, nullptr, -1, 0.5f);
        Recorder().Clear();
        for (int opening = 0; opening < 3; ++opening) {
            OpenCloseUp();
            Post(EVT_ZOOM_CLOSE);
        }
        EXPECT_EQ(PendingCount(EVT_HELD_ITEM_DROPPED), 0);
        const std::vector<int> windows = SparkleWindows(kWrenchSpot);
        // One sparkle for each of the three openings, all on the same window. A new window per
        // opening would show as different ids here and as a second marker in the group.
        ASSERT_EQ(windows.size(), 3u);
        EXPECT_EQ(windows[0], windows[1]);
        EXPECT_EQ(windows[1], windows[2]);
        EXPECT_EQ(CountInGroup(kCloseUp, windows[0]), 1) << "three openings: one marker";
        // One id is kept per visit, to compare the two visits at the end.
        markers.push_back(windows[0]);
        LeaveScene();
    }
    EXPECT_EQ(markers, (std::vector<int>{179100, 179101})) << "the counter goes on across visits";
}

// --- Hints ---

TEST_F(cScene88Test, HintsFollowTheOrderOfTheTasks)
{
    using Setup = std::function<void()>;
    const int kNone = -1;
    // Each row names the state of the items and the spot that the hint must point at. The control
    // element still lies there in the rows for the wrench, the fragment and the mechanism, which
    // shows that those tasks go before it. The rows about the compass and the entrance mark it as
    // found.
    const struct {
        const char* what;
        Setup setup;
        bool closeUp;
        int group; // kNone: no hint
        int spot;
    } cases[] = {
        {"the control element lies there", [] {}, false, kGuid, kControlSpot},
        {"the wrench in the bag", [this] { Profile().Found(S::kWrench); }, false, kGuid, kCloseUpSpot},
        {"the fragment waits", [this] { Profile().Used(S::kWrench); }, false, kGuid, kCloseUpSpot},
        {"the chain in the bag", [this] { Profile().Found(S::kChain); }, false, kGuid, kMechanismSpot},
        {"the turning mechanism in the bag",
         [this] { Profile().Used(S::kChain).Found(S::kTurningMechanism); }, false, kGuid, kMechanismSpot},
        {"the hand spot", [this] { Profile().Used(S::kChain).Used(S::kTurningMechanism); }, false, kGuid, kHandSpot},
        {"the hack",
         [this] { Profile().Used(S::kChain).Used(S::kTurningMechanism).Bit(kScene, S::kBitHandSpotClicked); }, false,
         kGuid, kHackSpot},
        {"the compass in the bag",
         [this] { Profile().Found(S::kControlElement).Found(S::kMagneticCompass); }, false, kGuid, 150},
        {"the round for the gas burner",
         [this] { Profile().Found(S::kControlElement).Used(S::kMagneticCompass); }, false, kGuid, 151},
        {"the round for the circuit plate",
         [this] {
             // Gas burner and fragment together open the entrance again, so the hint points there
             // a second time, now for the circuit plate.
             Profile().Found(S::kControlElement).Used(S::kMagneticCompass).Found(S::kGasBurner);
             Profile().Found(S::kLockFragment3);
         },
         false, kGuid, 151},
        {"everything done",
         [this] {
             // The circuit plate shuts the entrance for good, and with the control element taken
             // no task is left.
             Profile().Found(S::kControlElement).Used(S::kMagneticCompass).Found(S::kGasBurner);
             Profile().Found(S::kLockFragment3).Found(S::kCircuitPlate);
         },
         false, kNone, kNone},
        {"the wrench in the close-up", [this] { Profile().Found(S::kWrench); }, true, kCloseUp, kWrenchSpot},
        {"the fragment in the close-up", [this] { Profile().Used(S::kWrench); }, true, kCloseUp, kFragmentSpot},
        {"the close-up done, the location behind it",
         [this] { Profile().Used(S::kWrench).Found(S::kLockFragment3); }, true, kNone, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty profile; otherwise the items of earlier rows would add up.
        ForgetItems();
        c.setup();
        EnterScene();
        // An open close-up limits the hint to its own spots. In the last row the control element
        // still waits in the location, yet no hint is given.
        if (c.closeUp)
            OpenCloseUp();
        AskHint();
        if (c.group == kNone)
            ExpectHintAnswer(Recorder(), NoHint(kScene));
        else
            ExpectHintAnswer(Recorder(), HintOn(c.group, c.spot));
        LeaveScene();
    }
}

// --- Leaving ---

TEST_F(cScene88Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    // The used compass brings the fireflies and the held chain starts an action, so that as much
    // as possible is under way when the scene is left.
    Profile().Used(S::kMagneticCompass).Found(S::kChain).Held(S::kChain);
    EnterScene();
    // These conditions make sure that there is something to clean up; the zeros below would
    // otherwise come for free.
    ASSERT_EQ(SwarmSize(), S::Machine::kFireflyCount);
    ASSERT_GT(m_scene.GetSnowfall().GetParticleCount(), 0);
    Click(kGuid, kMechanismSpot);
    OpenCloseUp();
    Run(0.3);
    ASSERT_GT(PendingCount(EVT_CALLBACK), 0) << "fireflies and snow fly";
    // Steps of different parts of the scene, delayed by half a second so that they are still in
    // the queue when the scene goes.
    for (int id : {S::kEvtIdleDraw, S::kEvtClosingRock, S::kEvtEntranceDecision, S::kEvtLookSpot})
        cEventQueue::Instance().Post(id, nullptr, -1, 0.5f);
    // The piece events lie outside the range from 16000 to kEvtLast, so they are posted and
    // checked separately.
    cEventQueue::Instance().Post(S::kEvtPiece4, nullptr, -1, 0.5f);
    LeaveScene();

    EXPECT_EQ(PendingInRange(16000, S::kEvtLast), 0);
    EXPECT_EQ(PendingInRange(S::kEvtPiece1, S::kEvtPiece4), 0);
    EXPECT_EQ(PendingCount(EVT_CALLBACK), 0) << "no firefly or snowflake flies on";
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kCloseUp), nullptr);
    // The list itself must be gone, not just empty, although the chain's action was started
    // shortly before.
    EXPECT_FALSE(Actions::ActionList::Exists());
    ASSERT_NE(Recorder().Last(EVT_FOOTSTEPS), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 10);
    // The run of one second is longer than the delay of the posted events. An event that had
    // survived would be delivered in this time and recorded.
    Recorder().Clear();
    RunWithSound(1.0);
    EXPECT_TRUE(NothingOfTheScenePending(16000, S::kEvtLast));
    for (int id = 16000; id <= S::kEvtLast; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(S::kEvtPiece4), 0);
    // The scene's sounds have consecutive ids, and leaving has to unload each of them, whether it
    // was played or not.
    for (int id = S::kSoundCompassEmpty; id <= S::kSoundHandSpot; ++id)
        EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(id)) << id;
}

TEST_F(cScene88Test, StartTellsTheHudTheLocationAndLetsTheSnowFall)
{
    EnterScene();
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, 107703) << "back to scene 87";
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_NORMAL_MODE));
    bool told = false;
    // All events are searched, since the message for scene 88 need not be the last of its kind.
    for (const sRecordedEvent& e : Recorder().All())
        told = told || (e.id == EVT_SCENE_STATE_CHANGED && e.param == kScene);
    EXPECT_TRUE(told) << "the map hears of scene 88";
    EXPECT_EQ(m_scene.GetSnowfall().GetParticleCount(), 40 + 90 + 150);
    // The snow belongs to the location's group, not to that of the close-up.
    EXPECT_EQ(m_scene.GetSnowfall().SpawnTarget().groupId, kGuid);
}

} // namespace
