/*
 * Drives the cScene90 scene through clicks, posted events and simulated time, then checks the
 * windows, sounds, running actions, saved bits and recorded events that result. A test first
 * prepares the shared profile, then enters the scene, because entry decides from the profile
 * whether the gate is shut, opening or open, and which spots are armed. Time moves only when a
 * test runs it, so delays are pinned by checking just before and just after the expected moment.
 * The recorder gathers events across visits and is cleared wherever a later count must start from
 * zero. Leaving and entering again within one test shows what the profile kept.
 */
#include "support/scenekit/DataDrivenLocationTest.h"
#include "support/scenekit/HintAnswer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/sound/cFMODPlayer.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenes/scene90/cScene90.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene90;
constexpr int kScene = S::kScene;
constexpr int kGuid = S::kGuid;
constexpr int kFan = S::kFanGroup;
constexpr int kWrenchUp = S::kWrenchGroup;
// Travel is requested by posting one of these event ids. The entrance spot carries the one for
// scene 95, the opened gate's exit leads to the one for scene 91, and the one for scene 89 is
// handed to the HUD as the back target.
constexpr int kGotoScene91 = 107715;
constexpr int kGotoScene95 = 107727;
constexpr int kGotoScene89 = 107709;

// Adds to the shared fixture what this scene needs: reading the fan loop's volume, comparing
// window centres, and opening either close-up in one call.
class cScene90Test : public DataDrivenLocationTest<cScene90> {
protected:
    float FanVolume()
    {
        // A missing entry yields -1, a value that none of the expected volumes (1.0 open, 0.02
        // closed) can match, so a loop that was never started fails the comparison instead of
        // passing as silent.
        const cSoundEntry* e = cSoundEngine::Instance().GetEffectsPlayer()->FindEntry(S::kSoundFanLoop);
        return e ? e->volume : -1.0f;
    }
    Vec2 Centre(int group, int id)
    {
        // The half height is subtracted because y grows upwards from the bottom. A window at (0.2,
        // 0.5) with size (0.1, 0.3) has its centre at (0.25, 0.35). The window must exist, since
        // the result of Find is used directly.
        iGUIComponent* c = Find(group, id);
        // World y grows upwards: the position is the top-left corner.
        return {c->GetPosition()->x + c->GetSize()->x * 0.5f, c->GetPosition()->y - c->GetSize()->y * 0.5f};
    }
    void ExpectCentre(int group, int id, int x, int y)
    {
        // The expected x and y go through ToScenePoint first, so both sides are compared in the
        // units of GetPosition, with a tolerance of 0.002. Comparing centres keeps the check
        // independent of the window's size.
        const Vec2 want = ToScenePoint(x, y);
        const Vec2 got = Centre(group, id);
        EXPECT_NEAR(got.x, want.x, 2e-3f) << id;
        EXPECT_NEAR(got.y, want.y, 2e-3f) << id;
    }
    void OpenFan()
    {
        // The click lets the scene run its own opening code, such as raising the fan's volume. The
        // group is then shown by the test itself, so that its spots can be clicked at once.
        Click(kGuid, S::kFanSpot);
        Gui().ShowGroup(kFan, false, false);
    }
    void OpenWrench()
    {
        Click(kGuid, S::kWrenchSpot);
        Gui().ShowGroup(kWrenchUp, false, false);
    }
    // The fragment lock unsolved as well.
    void ForgetItems()
    {
        DataDrivenLocationTest<cScene90>::ForgetItems();
        // The hint table solves the lock in one of its cases by setting bit 0 of scene 95. Without
        // this reset that bit would carry over into the cases after it and change their answers.
        Profile().Get().GetSceneRecord(95).bits = 0;
    }
};

// --- The gate ---

TEST_F(cScene90Test, TheClosedGateLeadsIntoThePuzzleAndRemarksOnTheLock)
{
    EnterScene();
    ExpectSpot(kGuid, S::kEntrance, kGotoScene95, EVT_CURSOR_ZOOM);
    EXPECT_EQ(Find(kGuid, S::kEntrance)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_ZOOM);
    // One spot may have been marked several times, so the list must not be empty before its last
    // element is read. Only the latest mark is compared.
    const std::vector<int> marks = SparkleWindows(S::kEntrance);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back(), 5171);
    EXPECT_TRUE(Interest(S::kInterestEntrance));
    EXPECT_TRUE(Visible(kGuid, S::kFragmentsMissing));
    EXPECT_FALSE(Enabled(kGuid, S::kGateExit));
    EXPECT_TRUE(m_scene.GetGate().IsRaised());
    Run(0.1);
    ExpectCentre(kGuid, S::kGateMoving, 693, 305);

    ExpectSpot(kGuid, S::kGateRemark, S::kEvtGateRemark, EVT_CURSOR_ZOOM_FLIP);
    Click(kGuid, S::kGateRemark);
    EXPECT_EQ(LastText(), L"The gate is shut tight. The lock beside it needs three fragments.");

    // With the three fragments used the lock picture goes.
    LeaveScene();
    // The fragments count as used while bit 0 of scene 95 stays clear, which shows that the lock
    // picture depends on the items and not on the puzzle being solved.
    Profile().Used(S::kLockFragment1).Used(S::kLockFragment2).Used(S::kLockFragment3);
    EnterScene();
    EXPECT_FALSE(Visible(kGuid, S::kFragmentsMissing));
}

TEST_F(cScene90Test, TheFirstEntryAfterThePuzzleOpensTheGateOnceAndTheExitLeadsOnOnce)
{
    OpenSound();
    // Bit 0 of scene 95 says that the puzzle is solved. With kBitGateOpen still clear, entering
    // plays the opening; with both bits set, the gate is found open.
    Profile().Bit(95, 0);
    EnterScene();
    EXPECT_TRUE(Playing(S::kSoundGate));
    EXPECT_FALSE(Enabled(kGuid, S::kGateExit));
    EXPECT_FALSE(Enabled(kGuid, S::kGateRemark));
    EXPECT_FALSE(Interest(S::kInterestEntrance));
    EXPECT_FALSE(m_scene.GetGate().IsRaised()) << "on its way down";
    // The shade has the gate's picture and is never resized: the gate's found size.
    const Vec2 found = *Find(kGuid, S::kGateShade)->GetSize();

    // The opening runs in two stages. At 3.9 seconds the gate is still descending; the swing event
    // must come within the next 0.3, so by 4.2. A negative result from RunUntil means that the
    // event did not come in time.
    Run(3.9);
    EXPECT_FALSE(Bit(S::kBitGateOpen)) << "the wings wait for the descent";
    ASSERT_GE(RunUntil(S::kEvtGateSwung, 0.3), 0.0);
    EXPECT_TRUE(Bit(S::kBitGateOpen));
    ExpectCentre(kGuid, S::kGateMoving, 695, 494);
    EXPECT_NEAR(Find(kGuid, S::kGateMoving)->GetSize()->x, found.x, 1e-4f);
    EXPECT_NEAR(Find(kGuid, S::kGateShade)->GetAlpha(), 0.0f, 0.02f);
    // The gate is already down and its bit saved, yet the exit stays closed until the wings have
    // opened as well. A player cannot leave through the middle of the movement.
    EXPECT_FALSE(Enabled(kGuid, S::kGateExit));

    // From the swing the wings get at most 0.6 seconds, and only their event arms the exit and
    // switches the entrance to the puzzle off.
    ASSERT_GE(RunUntil(S::kEvtWingsOpened, 0.6), 0.0);
    ExpectSpot(kGuid, S::kGateExit, S::kEvtGateExit, EVT_CURSOR_NORTH);
    EXPECT_FALSE(Enabled(kGuid, S::kEntrance));

    // Two clicks within half a second travel once.
    Recorder().Clear();
    // The second click comes 0.2 seconds after the first, while the travel is still waiting. The
    // 0.6 seconds after it give a second travel time to arrive, so a count of one shows that the
    // repeated click was ignored.
    Click(kGuid, S::kGateExit);
    Run(0.2);
    Click(kGuid, S::kGateExit);
    Run(0.6);
    EXPECT_EQ(Recorder().Count(kGotoScene91), 1);

    // Later entries show it open at once.
    LeaveScene();
    // The swing event of the first visit is already recorded. Without clearing, the count of zero
    // below could not show that this entry skips the animation.
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Playing(S::kSoundGate)) << "no second opening";
    EXPECT_EQ(Recorder().Count(S::kEvtGateSwing), 0);
    Run(0.05);
    EXPECT_FALSE(Enabled(kGuid, S::kGateRemark));
    ExpectSpot(kGuid, S::kGateExit, S::kEvtGateExit, EVT_CURSOR_NORTH);
    EXPECT_NEAR(Find(kGuid, S::kGateShade)->GetAlpha(), 0.0f, 1e-4f);
    // The factor is 64 / 256 = 0.25, and a quarter of that is 0.0625. A gate 0.4 wide would
    // therefore leave the left wing 0.025 wide.
    EXPECT_NEAR(Find(kGuid, S::kWingLeft)->GetSize()->x, found.x * 0.0625f, 1e-3f) << "a quarter of 64 of 256";
    ExpectCentre(kGuid, S::kGateTop, 690, 376);
}

TEST_F(cScene90Test, LeavingBeforeTheWingsOpenRepeatsTheOpening)
{
    OpenSound();
    Profile().Bit(95, 0);
    EnterScene();
    // Two seconds lie well inside the descent, before the moment at which kBitGateOpen is saved.
    // Leaving now must therefore count as if the gate had not been opened.
    Run(2.0);
    LeaveScene();
    EXPECT_FALSE(Bit(S::kBitGateOpen));
    Recorder().Clear();
    EnterScene();
    EXPECT_TRUE(Playing(S::kSoundGate));
    // The lower bound matters as much as the upper one: an opening that resumed where the first
    // visit stopped would finish about two seconds early, while a full repeat needs at least 3.9.
    ASSERT_GE(RunUntil(S::kEvtWingsOpened, 4.7), 3.9);
    EXPECT_TRUE(Bit(S::kBitGateOpen));
}

TEST_F(cScene90Test, TheGateStepWorksBothWays)
{
    Profile().Bit(95, 0).Bit(kScene, S::kBitGateOpen);
    EnterScene();
    ASSERT_FALSE(m_scene.GetGate().IsRaised());
    // The event toggles the gate. It starts lowered here because both bits are set, so the same
    // event that lowers it elsewhere raises it, and the state flips at once, before the picture
    // has moved.
    Post(S::kEvtGateSwing);
    EXPECT_TRUE(m_scene.GetGate().IsRaised());
    // Long enough for the whole way up, after which the gate stands at the same centre as on a
    // first visit and its shade is opaque again.
    Run(4.1);
    ExpectCentre(kGuid, S::kGateMoving, 693, 305);
    EXPECT_NEAR(Find(kGuid, S::kGateShade)->GetAlpha(), 1.0f, 0.02f);
    // Bit 0 set: the exit is armed again with its sparkle.
    ExpectSpot(kGuid, S::kGateExit, S::kEvtGateExit, EVT_CURSOR_NORTH);
    const std::vector<int> marks = SparkleWindows(S::kGateExit);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back(), 5154);
}

// --- The fan ---

TEST_F(cScene90Test, TheButtonWithoutThePlateSwingsAndIsArmedAgainAfterASecond)
{
    OpenSound();
    // Only the button is owned, so the fan's circuit stays incomplete. Found puts the item in the
    // bag and Held puts it in the hand, and the slot needs the held one.
    Profile().Found(S::kFanButton).Held(S::kFanButton);
    EnterScene();
    OpenFan();
    EXPECT_TRUE(Playing(S::kSoundFanLoop));
    EXPECT_FLOAT_EQ(FanVolume(), 1.0f);
    ExpectSpot(kFan, 151, S::kEvtButtonSlot, EVT_CURSOR_GEARS);
    Click(kFan, 151);
    EXPECT_TRUE(Playing(S::kSoundButton));
    EXPECT_TRUE(Profile().Get().IsItemUsed(S::kFanButton));
    EXPECT_TRUE(Visible(kFan, 136));
    EXPECT_TRUE(Visible(kFan, 137));
    // Filling slot 151 hands over to spot 152. Its event depends on the plate: kEvtButtonInVain
    // while the plate is missing, kEvtStopFan once both parts are in.
    ExpectSpot(kFan, 152, S::kEvtButtonInVain, EVT_CURSOR_FINGER);

    Recorder().Clear();
    Click(kFan, 152);
    EXPECT_TRUE(Playing(S::kSoundButtonInVain));
    EXPECT_FALSE(Enabled(kFan, 152));
    EXPECT_EQ(LastText(), L"The button is in place, but the circuit is missing.");
    Run(0.5);
    EXPECT_GT(Find(kFan, 137)->GetRotation(), 0.1f) << "swung out";
    EXPECT_FALSE(Enabled(kFan, 152));
    // Half a second has already passed since the click, so a refresh after another 0.4 to 0.7
    // places it 0.9 to 1.2 seconds after the click. Until then the spot stays disabled, which
    // keeps a second press from restarting the swing.
    ASSERT_GE(RunUntil(S::kEvtRefresh, 0.7), 0.4);
    ExpectSpot(kFan, 152, S::kEvtButtonInVain, EVT_CURSOR_FINGER);
    EXPECT_NEAR(Find(kFan, 137)->GetRotation(), 0.0f, 0.05f) << "and back";
    EXPECT_FALSE(Bit(S::kBitFanStopped));
    EXPECT_TRUE(Running(S::kActionFanRuns));
}

TEST_F(cScene90Test, ThePlateAndTheButtonStopTheFanAndFreeTheFragment)
{
    OpenSound();
    HearSoundEvents();
    // The button is already in its slot, so this test starts from the opposite half of the circuit
    // and the plate alone completes it.
    Profile().Found(S::kCircuitPlate).Used(S::kFanButton).Held(S::kCircuitPlate);
    EnterScene();
    EXPECT_TRUE(Running(S::kActionPlateMissing));
    OpenFan();
    ExpectSpot(kFan, 150, S::kEvtPlateSlot, EVT_CURSOR_GEARS);
    Click(kFan, 150);
    EXPECT_TRUE(Playing(S::kSoundPlate));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_FALSE(Running(S::kActionPlateMissing));
    EXPECT_TRUE(Running(S::kActionPlate));
    EXPECT_FALSE(Visible(kFan, 179)) << "the plate goes in first";
    EXPECT_TRUE(Visible(kGuid, 105));
    // The plate's action has to end before the refresh shows picture 179, hides 138 and turns spot
    // 152 into the one that stops the fan.
    ASSERT_GE(RunUntil(S::kEvtRefresh, 1.5), 0.0);
    EXPECT_TRUE(Visible(kFan, 179));
    EXPECT_FALSE(Visible(kFan, 138));
    ExpectSpot(kFan, 152, S::kEvtStopFan, EVT_CURSOR_FINGER);

    Click(kFan, 152);
    EXPECT_TRUE(Playing(S::kSoundFanStops));
    // The bit is saved at the press, not at the end of the run-down, so the fan counts as stopped
    // even while the fragment is still out of reach.
    EXPECT_TRUE(Bit(S::kBitFanStopped));
    EXPECT_FALSE(Running(S::kActionFanRuns));
    EXPECT_TRUE(Running(S::kActionFanStops));
    EXPECT_FALSE(Enabled(kFan, 152));
    EXPECT_FALSE(Enabled(kFan, 153)) << "not while the fan runs down";
    // The loop fades instead of being cut off, so it is checked only after 0.7 seconds in which
    // the sound is advanced too.
    RunWithSound(0.7);
    EXPECT_FALSE(Playing(S::kSoundFanLoop)) << "faded out";
    ASSERT_GE(RunUntil(S::kEvtRefresh, 2.0), 0.0);
    ExpectSpot(kFan, 153, S::kEvtTakeFragment, EVT_CURSOR_HAND);
    // Unlike the press in vain, which swings back to 0, this one leaves the button turned at 1.
    EXPECT_NEAR(Find(kFan, 137)->GetRotation(), 1.0f, 1e-4f);
    EXPECT_FALSE(Enabled(kFan, 149));

    Click(kFan, 153);
    EXPECT_EQ(CollectedCount(S::kLockFragment2), 1);
    EXPECT_FALSE(Enabled(kFan, 153));
    EXPECT_FALSE(Visible(kFan, 133));
    EXPECT_FALSE(Enabled(kGuid, S::kFanSpot));
    EXPECT_FALSE(Visible(kGuid, 102));
    EXPECT_FALSE(Interest(S::kInterestFan));

    // A second visit: the fan stays stopped and plays no loop.
    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Running(S::kActionFanRuns));
    EXPECT_FALSE(Running(S::kActionPlateMissing));
    EXPECT_FALSE(Enabled(kGuid, S::kFanSpot));
    // The spot is disabled once the fragment is taken, so a click could not open the close-up.
    // Posting its event directly still reaches the handler and shows that it starts no loop.
    Post(S::kEvtOpenFan);
    EXPECT_FALSE(Playing(S::kSoundFanLoop));
    EXPECT_TRUE(Visible(kFan, 179));
    EXPECT_FALSE(Visible(kFan, 133));
}

TEST_F(cScene90Test, ClosingAnyCloseUpTurnsTheFanDownAndReopeningBringsItBack)
{
    OpenSound();
    EnterScene();
    OpenFan();
    ASSERT_TRUE(Playing(S::kSoundFanLoop));
    // Closing does not stop the loop but lowers it to 0.02, so the fan stays faintly audible in
    // the location and reopening only has to raise the volume again.
    Post(EVT_ZOOM_CLOSE);
    EXPECT_TRUE(Playing(S::kSoundFanLoop));
    EXPECT_FLOAT_EQ(FanVolume(), 0.02f);
    OpenFan();
    EXPECT_FLOAT_EQ(FanVolume(), 1.0f);
    EXPECT_FALSE(m_scene.GetWrench()->IsOpen());

    // The back button closes only the close-up in front.
    Recorder().Clear();
    // The back event must be turned into exactly one close request, which then takes the same path
    // as closing the close-up directly, down to the lowered volume.
    Post(EVT_BACK);
    EXPECT_EQ(Recorder().Count(EVT_ZOOM_CLOSE), 1);
    EXPECT_FALSE(m_scene.GetVentilator()->IsOpen());
    EXPECT_FLOAT_EQ(FanVolume(), 0.02f);
}

TEST_F(cScene90Test, TheFanTurnsFromTheDataAndItsDoubleTurnComesOncePerProfile)
{
    EnterScene();
    // Both turns come from the scene's data without any click: first the double turn, which saves
    // its bit, then the ordinary turn within another 1.5 seconds.
    ASSERT_GE(RunUntil(S::kEvtFanDoubleTurn, 0.5), 0.0);
    EXPECT_TRUE(Bit(S::kBitDoubleTurnShown));
    ASSERT_GE(RunUntil(S::kEvtFanTurn, 1.5), 0.0);
    Run(0.2);
    EXPECT_LT(Find(kFan, 134)->GetRotation(), -0.1f) << "turning";
    LeaveScene();

    // The double turn again does nothing; a stopped fan takes no turn.
    Record().bits = (1u << S::kBitDoubleTurnShown) | (1u << S::kBitFanStopped);
    EnterScene();
    // The events are posted by hand to reach the handlers whatever the data does. A real turn
    // passes -0.1 within 0.2 seconds, so a rotation of exactly 0 after 0.3 proves that neither
    // started.
    Post(S::kEvtFanDoubleTurn);
    Post(S::kEvtFanTurn);
    Run(0.3);
    EXPECT_FLOAT_EQ(Find(kFan, 134)->GetRotation(), 0.0f);
}

// --- The wrench ---

TEST_F(cScene90Test, TheDiskFreesTheWrenchAndARevisitShowsFrameEleven)
{
    OpenSound();
    // The vane serves as the wrong item. The slot has three answers: a foreign item is left in the
    // hand, an empty hand gets the remark, and only the disk is accepted.
    Profile().Found(S::kEnergyDisk).Found(S::kVane).Held(S::kVane);
    EnterScene();
    OpenWrench();
    ExpectSpot(kWrenchUp, 167, S::kEvtDiskSlot, EVT_CURSOR_GEARS);
    Click(kWrenchUp, 167);
    EXPECT_EQ(m_scene.HeldItemId(), S::kVane) << "another item is left held";
    EXPECT_TRUE(Enabled(kWrenchUp, 167));
    Profile().Held(-1);
    Click(kWrenchUp, 167);
    EXPECT_EQ(LastText(), L"Something round would fit into this device.");

    Profile().Held(S::kEnergyDisk);
    // Cleared after the two refused clicks, so the one use counted below belongs to the disk.
    Recorder().Clear();
    Click(kWrenchUp, 167);
    EXPECT_TRUE(Playing(S::kSoundDisk));
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 1);
    EXPECT_TRUE(Running(S::kActionDisk));
    EXPECT_FALSE(Enabled(kWrenchUp, 167));
    EXPECT_FALSE(Enabled(kWrenchUp, 169));
    EXPECT_FALSE(Enabled(kWrenchUp, 168)) << "not while the device works";
    EXPECT_FALSE(Visible(kGuid, 112));
    EXPECT_TRUE(Visible(kGuid, 113));

    ASSERT_GE(RunUntil(S::kEvtRefresh, 1.5), 0.0);
    Run(0.05);
    // The cast gives null for a window of another type, hence the assertion before its frames are
    // read.
    auto* device = dynamic_cast<cAnimatedWindowUV2*>(Find(kWrenchUp, 145));
    ASSERT_NE(device, nullptr);
    // One frame in total but number 11 as the current one: the animation has been replaced by a
    // still picture, so nothing is left to play.
    EXPECT_EQ(device->GetFrameCount(), 1);
    EXPECT_EQ(device->GetCurrentFrame(), 11);
    ExpectSpot(kWrenchUp, 168, S::kEvtTakeWrench, EVT_CURSOR_HAND);
    EXPECT_TRUE(Visible(kWrenchUp, 143));

    // Re-entered: frame 11 at once and action 104 again.
    LeaveScene();
    EnterScene();
    // Leaving the scene removes its groups and their windows, so the pointer from the first visit
    // must not be used again and the window is looked up afresh.
    device = dynamic_cast<cAnimatedWindowUV2*>(Find(kWrenchUp, 145));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetFrameCount(), 1);
    EXPECT_EQ(device->GetCurrentFrame(), 11);
    EXPECT_TRUE(Running(S::kActionDiskDone));
    ExpectSpot(kWrenchUp, 168, S::kEvtTakeWrench, EVT_CURSOR_HAND);

    OpenWrench();
    Click(kWrenchUp, 168);
    EXPECT_EQ(CollectedCount(S::kWrench), 1);
    EXPECT_FALSE(Visible(kWrenchUp, 145));
    EXPECT_FALSE(Enabled(kGuid, S::kWrenchSpot));
    EXPECT_FALSE(Interest(S::kInterestWrench));

    LeaveScene();
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Enabled(kGuid, S::kWrenchSpot));
    EXPECT_TRUE(SparkleWindows(S::kWrenchSpot).empty());
    EXPECT_FALSE(Visible(kGuid, 112));
    EXPECT_TRUE(Visible(kGuid, 113));
}

// --- The location ---

TEST_F(cScene90Test, TheVaneTheHiddenFiguresAndOneMarkerPerSpot)
{
    EnterScene();
    EXPECT_TRUE(Interest(S::kInterestVane));
    EXPECT_TRUE(Interest(S::kInterestFan));
    EXPECT_TRUE(Interest(S::kInterestWrench));
    ExpectSpot(kGuid, S::kVaneSpot, S::kEvtTakeVane, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, S::kFanSpot, S::kEvtOpenFan, EVT_CURSOR_ZOOM_FLIP);
    ExpectSpot(kGuid, S::kWrenchSpot, S::kEvtOpenWrench, EVT_CURSOR_ZOOM);
    // Refreshes mark each spot again on its one window.
    Post(S::kEvtRefresh);
    Post(S::kEvtRefresh);
    for (const auto& [spot, window] : {std::pair{S::kFanSpot, 5156}, {S::kWrenchSpot, 5155}, {S::kVaneSpot, 5175}}) {
        const std::vector<int> marks = SparkleWindows(spot);
        // Three marks are one from the entry and two from the posted refreshes. The group still
        // holds a single window of that id, so a refresh replaces the marker instead of piling up
        // copies.
        ASSERT_EQ(marks.size(), 3u) << spot;
        for (int id : marks)
            EXPECT_EQ(id, window);
        EXPECT_EQ(CountInGroup(kGuid, window), 1);
    }

    Click(kGuid, S::kVaneSpot);
    EXPECT_EQ(CollectedCount(S::kVane), 1);
    EXPECT_FALSE(Enabled(kGuid, S::kVaneSpot));
    EXPECT_FALSE(Visible(kGuid, 174));
    EXPECT_FALSE(Interest(S::kInterestVane));

    EXPECT_TRUE(Visible(kGuid, 181));
    EXPECT_TRUE(Visible(kGuid, 182));
    EXPECT_TRUE(Visible(kGuid, 183));
    EXPECT_EQ(Find(kGuid, 181)->GetClickEvent(0.0f, 0.0f), S::kEvtPiece1);
    EXPECT_EQ(Find(kGuid, 183)->GetClickEvent(0.0f, 0.0f), S::kEvtPiece2);
    // Figures 181 and 182 belong to the first piece and disappear together, while 183 belongs to
    // the second piece and must outlast this click and the next visit.
    Click(kGuid, 181);
    EXPECT_TRUE(Bit(S::kBitPiece1));
    EXPECT_FALSE(Visible(kGuid, 182));
    ASSERT_NE(Recorder().Last(EVT_COLLECTIBLE_FOUND), nullptr);

    LeaveScene();
    EnterScene();
    EXPECT_FALSE(Visible(kGuid, 181));
    EXPECT_FALSE(Visible(kGuid, 182));
    EXPECT_TRUE(Visible(kGuid, 183));
    EXPECT_FALSE(Enabled(kGuid, S::kVaneSpot));
    EXPECT_FALSE(Visible(kGuid, 174));
}

TEST_F(cScene90Test, StartTellsTheHudTheLocationWithScene89Behind)
{
    EnterScene();
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, kGotoScene89);
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_NORMAL_MODE));
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    // The whole record is searched because the same event may also be sent with other parameters,
    // and the last one need not be the one for this scene.
    bool told = false;
    for (const sRecordedEvent& e : Recorder().All())
        told = told || (e.id == EVT_SCENE_STATE_CHANGED && e.param == kScene);
    EXPECT_TRUE(told);
}

// --- Hints ---

TEST_F(cScene90Test, HintsFollowTheOrderOfTheTasks)
{
    using Setup = std::function<void()>;
    const int kNone = -1;
    enum { kAtLocation, kInFan, kInWrench };
    // Location cases after the first own the vane already, since an uncollected vane is hinted at
    // before anything else. The close-up cases leave it out, because there the open view decides.
    // Once the puzzle is solved, a fragment in the bag no longer leads to the entrance, so that
    // case expects no hint.
    const struct {
        const char* what;
        Setup setup;
        int view;
        int spot; // in the view's group
    } cases[] = {
        {"the vane lies there", [] {}, kAtLocation, S::kVaneSpot},
        {"the disk in the bag", [this] { Profile().Found(S::kVane).Found(S::kEnergyDisk); }, kAtLocation, S::kWrenchSpot},
        {"the wrench waits", [this] { Profile().Found(S::kVane).Used(S::kEnergyDisk); }, kAtLocation, S::kWrenchSpot},
        {"the plate in the bag", [this] { Profile().Found(S::kVane).Found(S::kCircuitPlate); }, kAtLocation, S::kFanSpot},
        {"the button in the bag", [this] { Profile().Found(S::kVane).Found(S::kFanButton); }, kAtLocation, S::kFanSpot},
        {"the fan to stop",
         [this] { Profile().Found(S::kVane).Used(S::kFanButton).Used(S::kCircuitPlate); }, kAtLocation, S::kFanSpot},
        {"the fragment to take",
         [this] {
             Profile().Found(S::kVane).Used(S::kFanButton).Used(S::kCircuitPlate).Bit(kScene, S::kBitFanStopped);
         },
         kAtLocation, S::kFanSpot},
        {"a fragment in the bag", [this] { Profile().Found(S::kVane).Found(S::kLockFragment1); }, kAtLocation,
         S::kEntrance},
        {"the fragments used",
         [this] {
             Profile().Found(S::kVane).Used(S::kLockFragment1).Used(S::kLockFragment2).Used(S::kLockFragment3);
         },
         kAtLocation, S::kEntrance},
        {"nothing yet for the lock", [this] { Profile().Found(S::kVane); }, kAtLocation, kNone},
        {"the puzzle solved, a fragment in the bag",
         [this] { Profile().Found(S::kVane).Found(S::kLockFragment1).Bit(95, 0).Bit(kScene, S::kBitGateOpen); },
         kAtLocation, kNone},
        {"the plate in the fan", [this] { Profile().Found(S::kCircuitPlate); }, kInFan, 150},
        {"the button in the fan", [this] { Profile().Used(S::kCircuitPlate).Found(S::kFanButton); }, kInFan,
         151},
        {"the button to press", [this] { Profile().Used(S::kCircuitPlate).Used(S::kFanButton); }, kInFan, 152},
        {"the fragment in the fan",
         [this] { Profile().Used(S::kCircuitPlate).Used(S::kFanButton).Bit(kScene, S::kBitFanStopped); }, kInFan,
         153},
        {"the disk in the device", [this] { Profile().Found(S::kEnergyDisk); }, kInWrench, 167},
        {"the wrench in the device", [this] { Profile().Used(S::kEnergyDisk); }, kInWrench, 168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: old state is wiped, the case writes its own, and only then does the
        // scene enter, so its spots are built from exactly this profile.
        ForgetItems();
        c.setup();
        EnterScene();
        if (c.view == kInFan) {
            OpenFan();
        } else if (c.view == kInWrench) {
            OpenWrench();
        }
        Recorder().Clear();
        AskHint();
        if (c.spot == kNone)
            ExpectHintAnswer(Recorder(), NoHint(kScene));
        else
            ExpectHintAnswer(Recorder(),
                             HintOn(c.view == kInFan ? kFan : c.view == kInWrench ? kWrenchUp : kGuid, c.spot));
        LeaveScene();
    }
}

// --- Leaving ---

TEST_F(cScene90Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    // This profile starts two delayed chains at once: the gate opens because the puzzle is solved
    // but the gate bit is clear, and the press swings in vain because the plate is missing.
    Profile().Bit(95, 0).Found(S::kFanButton).Used(S::kFanButton);
    EnterScene();
    OpenFan();
    Click(kFan, 152);
    ASSERT_GT(PendingInRange(16000, S::kEvtLast), 0) << "the gate and the button are under way";
    // Two more events are queued half a second ahead and checked by their own ids after the scene
    // is left, the travel among them, so that no late travel can fire from the next location.
    cEventQueue::Instance().Post(kGotoScene91, nullptr, -1, 0.5f);
    cEventQueue::Instance().Post(S::kEvtPiece2, nullptr, -1, 0.5f);
    LeaveScene();

    EXPECT_EQ(PendingInRange(16000, S::kEvtLast), 0);
    EXPECT_EQ(PendingCount(kGotoScene91), 0);
    EXPECT_EQ(PendingCount(S::kEvtPiece2), 0);
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_EQ(Gui().FindGroup(kFan), nullptr);
    EXPECT_EQ(Gui().FindGroup(kWrenchUp), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    ASSERT_NE(Recorder().Last(EVT_FOOTSTEPS), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 11);
    Recorder().Clear();
    // One second outlasts the half-second delays above, so an event that had survived the release
    // would be delivered and counted here.
    RunWithSound(1.0);
    EXPECT_TRUE(NothingOfTheScenePending(16000, S::kEvtLast));
    for (int id = 16000; id <= S::kEvtLast; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_EQ(Recorder().Count(kGotoScene91), 0);
    // The sound constants are walked as one unbroken range. This relies on kSoundFanLoop being the
    // lowest id and kSoundGate the highest.
    for (int id = S::kSoundFanLoop; id <= S::kSoundGate; ++id)
        EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(id)) << id;
}

} // namespace
