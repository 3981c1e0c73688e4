#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene46/cScene46.h"
#include "game/state/cHintTarget.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene46;
constexpr int kScene = 46;
constexpr int kGuid = S::kGuid;
// The event that leads back from the close-up to its location. Tests look for it among pending
// events, and it is also the value expected with EVT_SET_BACK_TARGET once the puzzle is solved.
constexpr int kGotoParent = 110116;

// Drives one scene through the event queue and the GUI. Progress lives in the profile's record for
// scene 46, so a test sets up a later stage by writing bits there before it enters the scene.
class cScene46Test : public DataDrivenSceneTest<cScene46> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene46>::SetUp();
        InstallGameParts(0);
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // without its scene files. TearDown still runs.
        ASSERT_GT(WriteSceneFiles(), 0);
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }
    void TearDown() override
    {
        DataDrivenSceneTest<cScene46>::TearDown();
        // The cursor source is a hook outside the fixture. Left in place, a pointer position set
        // by PointAt or PointAway would carry over into the next test.
        plat::SetCursorPosSource(nullptr);
    }

    // Shifts the marker's bit down to position 0 and masks the rest, so other interests in the
    // same word don't affect the answer.
    bool HasMapMarker() { return (Record().map_sceneDiscoveredInterests >> S::kMapInterestBattery) & 1; }
    // Both objects in, the cover closed: the puzzle is entered at 3 and 3.
    void EnterPuzzle()
    {
        // The two bits say that the objects are in the charger, and the Used calls keep the items'
        // own state in step with them. kBitCoverOpen is left alone, so starting from cleared bits
        // the cover counts as closed and entering starts the balance.
        Profile().Bit(kScene, S::kBitBatteryPlaced).Bit(kScene, S::kBitBallPlaced).Used(S::kBattery).Used(
            S::kEnergyBall);
        EnterScene();
        Frame(kFrameStep);
    }
    // A player's click on the valve that posts the event, and the move played out.
    void Turn(int spot)
    {
        Click(kGuid, spot);
        // Half a second outlasts the longest turn: a level takes 0.05 s, so a valve worth 7 levels
        // needs 0.35 s.
        Run(0.5);
    }
    // Compares the levels a move is heading for, which change with the click. GetSettledLevel and
    // ExpectGaugeAt tell whether the movement itself has finished.
    void ExpectLevels(int left, int right)
    {
        EXPECT_EQ(m_scene.GetLevel(S::kLeft), left);
        EXPECT_EQ(m_scene.GetLevel(S::kRight), right);
    }
    // Where the gauge's top-left corner stands, in scene pixels.
    void ExpectGaugeAt(int id, int x, int y)
    {
        iGUIComponent* gauge = Find(kGuid, id);
        // ASSERT leaves just this helper, not the calling test. It is here because the next lines
        // dereference the gauge.
        ASSERT_NE(gauge, nullptr);
        const Vec2 at = ToScenePoint(x, y);
        EXPECT_NEAR(gauge->GetPosition()->x, at.x, 1e-4f) << id;
        EXPECT_NEAR(gauge->GetPosition()->y, at.y, 1e-4f) << id;
    }
    // A live delayed event (a cancelled one waits in the list until the next update).
    bool Pending(int id) { return PendingInRange(id, id) > 0; }
    // Both ends of the range count, so passing the same id twice asks about a single event. The
    // comparison adds 1 or 0 per live event.
    int PendingInRange(int first, int last)
    {
        int n = 0;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
            n += e.id >= first && e.id <= last;
        });
        return n;
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // Gives the parameters of the recorded events with this id in the order they arrived.
    // Comparing the whole list therefore checks the number of events as well as their values.
    std::vector<int> Params(int id)
    {
        std::vector<int> params;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == id)
                params.push_back(e.param);
        return params;
    }
    // The pointer on the centre of the component.
    void PointAt(int id)
    {
        const Vec2 centre = Find(kGuid, id)->GetCentre();
        const Vec2 screen = worldToScreen(centre);
        const int x = static_cast<int>(std::lround(screen.x));
        const int y = static_cast<int>(std::lround(screen.y));
        // The position is worked out once and captured by value, since x and y are gone when the
        // source is called later. The pointer does not follow a component that moves afterwards.
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
    void PointAway() { plat::SetCursorPosSource([] { return plat::ScreenPoint{512, 20}; }); }
};

TEST_F(cScene46Test, GaugeGeometryFollowsTheLevel)
{
    // The values fit a straight line: from 71 at level 0 to -278 at level 20 is 349 pixels, or
    // 17.45 a level. Level 3 gives 71 - 52.35 = 18.65, rounded to 19. The right gauge stands 66
    // pixels higher at both levels checked.
    EXPECT_EQ(S::GaugeY(S::kLeft, 3), 19);
    EXPECT_EQ(S::GaugeY(S::kRight, 3), -47);
    EXPECT_EQ(S::GaugeY(S::kLeft, 20), -278);
    EXPECT_EQ(S::GaugeY(S::kRight, 20), -344);
    EXPECT_EQ(S::GaugeY(S::kLeft, 0), 71);
    // What a valve takes from the opposite gauge, given what it adds to its own: adding 3 costs
    // nothing, 5 costs 1 and 7 costs 2. Spot 152 shows it in play, turning 3 and 3 into 8 and 2.
    EXPECT_EQ(S::Taken(3), 0);
    EXPECT_EQ(S::Taken(5), 1);
    EXPECT_EQ(S::Taken(7), 2);
}

// The cover opens, the ball goes in and the cover closes by itself; the battery last starts the
// balance at once.
TEST_F(cScene46Test, BatteryAndBallInWithTheCoverClosedStartTheBalance)
{
    OpenSound();
    Profile().Found(S::kBattery).Found(S::kEnergyBall);
    EnterScene();
    ExpectSpot(kGuid, S::kCoverClosedSpot, S::kCoverClick, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, S::kBatterySlotLeft, S::kBatterySlotClick, EVT_CURSOR_GEARS);
    ExpectSpot(kGuid, S::kBatterySlotRight, S::kBatterySlotClick, EVT_CURSOR_GEARS);
    EXPECT_FALSE(Find(kGuid, S::kBallSlot)->IsEnabled());
    EXPECT_TRUE(HasMapMarker());

    Click(kGuid, S::kCoverClosedSpot);
    // The bit changes with the click, while the ball slot waits for the end of the opening
    // movement. The record is thus ahead of the picture for up to a second.
    EXPECT_TRUE(Bit(S::kBitCoverOpen));
    EXPECT_TRUE(Playing(S::kSoundCover));
    EXPECT_FALSE(Find(kGuid, S::kBallSlot)->IsEnabled()) << "not before the cover is open";
    Run(1.0);
    ExpectSpot(kGuid, S::kBallSlot, S::kBallSlotClick, EVT_CURSOR_GEARS);
    EXPECT_NEAR(Find(kGuid, S::kCover)->GetRotation(), 2.0f, 1e-4f);

    Profile().Held(S::kEnergyBall);
    Click(kGuid, S::kBallSlot);
    EXPECT_TRUE(Bit(S::kBitBallPlaced));
    EXPECT_TRUE(Profile().Get().IsItemUsed(S::kEnergyBall));
    EXPECT_FALSE(Bit(S::kBitCoverOpen)) << "the cover closes over the ball";
    EXPECT_TRUE(Playing(S::kSoundHum));
    Run(1.0);
    EXPECT_NEAR(Find(kGuid, S::kCover)->GetRotation(), 0.0f, 1e-4f);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0) << "no puzzle without the battery";
    EXPECT_FALSE(Find(kGuid, 149)->IsEnabled());

    // From here the counts belong to the battery click alone, which has to start the puzzle
    // without any further wait.
    Recorder().Clear();
    Profile().Held(S::kBattery);
    Click(kGuid, S::kBatterySlotLeft);
    EXPECT_TRUE(Bit(S::kBitBatteryPlaced));
    ASSERT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 1);
    const sPuzzleRecord* puzzle = Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 46);
    EXPECT_FLOAT_EQ(puzzle->skipLockTime, 60.0f);
    EXPECT_EQ(puzzle->instruction, L"Balance the two gauges: both must stand at exactly 20.");
    EXPECT_EQ(Params(EVT_RESET_BUTTON), std::vector<int>{1});
    for (const S::sValve& v : S::kValves)
        ExpectSpot(kGuid, v.spot, v.event, EVT_CURSOR_FINGER);
    EXPECT_FALSE(Find(kGuid, S::kBatterySlotLeft)->IsEnabled());
    for (int id : {116, 121, 166, 110, 115, 162})
        EXPECT_TRUE(Find(kGuid, id)->IsVisible()) << id;

    // Both gauges rise from 0 to 3, without the click feedback.
    ExpectLevels(3, 3);
    // The opening rise uses the same gauges as a valve turn, but no valve was clicked, so there is
    // no highlight to give back.
    EXPECT_EQ(Recorder().Count(S::kHighlightRelease), 0);
    Run(0.3);
    ExpectGaugeAt(S::kLeftGauge, 388, 19);
    ExpectGaugeAt(S::kRightGauge, 863, -47);
    EXPECT_EQ(m_scene.GetSettledLevel(S::kLeft), 3);
    EXPECT_EQ(m_scene.GetPhase(), S::kIdle);
}

// Whichever of the two goes in first, the other alone starts nothing.
TEST_F(cScene46Test, OneObjectAloneStartsNoPuzzle)
{
    struct sCase {
        const char* name;
        int bit;
    };
    const sCase cases[] = {{"the ball alone", S::kBitBallPlaced}, {"the battery alone", S::kBitBatteryPlaced}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one record. Without this the ball's bit would still be set in the
        // second case, and the two objects together would start the puzzle.
        Record().bits = 0;
        Profile().Bit(kScene, c.bit);
        Recorder().Clear();
        EnterScene();
        Run(0.1);
        // Sends the event that ends a closing cover, the moment at which the balance starts when
        // both objects are in. With one object missing it must do nothing.
        Post(S::kCoverClosed);
        Run(1.0);
        EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 0);
        EXPECT_EQ(Recorder().Count(S::kPuzzleStart), 0);
        ExpectLevels(0, 0);
        LeaveScene();
    }
}

// The battery first: the closing cover's end starts the balance.
TEST_F(cScene46Test, WithTheBatteryInTheClosingCoverStartsTheBalance)
{
    OpenSound();
    Profile().Found(S::kBattery).Found(S::kEnergyBall).Held(S::kBattery);
    EnterScene();
    Click(kGuid, S::kBatterySlotRight);
    EXPECT_TRUE(Bit(S::kBitBatteryPlaced));
    EXPECT_TRUE(Playing(S::kSoundBattery));
    EXPECT_EQ(Recorder().Count(S::kPuzzleStart), 0);
    Frame(kFrameStep);
    Click(kGuid, S::kCoverClosedSpot);
    Run(1.0);
    Profile().Held(S::kEnergyBall);
    Click(kGuid, S::kBallSlot);
    EXPECT_TRUE(m_scene.IsActionRunning(111));
    EXPECT_EQ(Recorder().Count(S::kPuzzleStart), 0) << "not before the cover has closed";
    // The lower bound proves that the start came from the end of the closing movement and not from
    // the click that put the ball in.
    EXPECT_GT(RunUntil(S::kPuzzleStart, 1.5), 0.5);
    EXPECT_TRUE(Playing(S::kSoundPuzzleStart));
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 1);
    Run(0.3);
    ExpectLevels(3, 3);
    EXPECT_FALSE(Find(kGuid, 138)->IsVisible()) << "the ball lies under the closed cover";
}

TEST_F(cScene46Test, TheValvesBalanceBothGaugesAtTwentyAndTheChargedBatteryWaits)
{
    OpenSound();
    EnterPuzzle();
    ExpectLevels(3, 3);
    ExpectGaugeAt(S::kLeftGauge, 388, 19);
    for (int scene : Params(EVT_SCENE_STATE_CHANGED))
        EXPECT_TRUE(scene == 28 || scene == -1) << "a close-up reports its location: " << scene;
    Recorder().Clear();

    // Traced from 3 and 3: spot 153 adds 7 on the left and 147 adds 7 on the right, and what they
    // take from each other leaves 8 and 8. Then 149 adds 3 on the left and 151 adds 3 on the
    // right, neither taking anything: 11 and 8, 11 and 11, and so on up to 20 and 17.
    const int path[] = {153, 147, 149, 151, 149, 151, 149, 151, 149};
    for (int spot : path)
        Turn(spot);
    // One gauge at 20 is not enough. The last click adds the missing 3 on the right.
    ExpectLevels(20, 17);
    EXPECT_FALSE(Bit(S::kBitSolved));
    Click(kGuid, 151);
    // Three levels at 0.05 s each make 0.15 s. The two extra frames let the end of the move be
    // handled, since the result is judged there and not at the click.
    Run(0.15 + 2 * kFrameStep);
    ExpectLevels(20, 20);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(Playing(S::kSoundSolved));
    EXPECT_EQ(m_scene.GetPhase(), S::kSolvedShown);
    // The whole list is compared, so the order matters too, and an additional location event would
    // fail the test.
    EXPECT_EQ(Recorder().LocationEvents(),
              (SceneEventRecorder::LocationEventList{{EVT_SET_BACK_TARGET, nullptr, kGotoParent},
                                 {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                 {EVT_SKIP_DISABLE, nullptr, -1},
                                 {EVT_HUD_NORMAL_MODE, nullptr, -1}}));
    for (const S::sValve& v : S::kValves)
        EXPECT_FALSE(Find(kGuid, v.spot)->IsEnabled()) << v.spot;
    ExpectGaugeAt(S::kLeftGauge, 388, -278);
    ExpectGaugeAt(S::kRightGauge, 863, -344);

    // The charge-up's end shows the solved view: the charged battery on both sides.
    EXPECT_GT(RunUntil(S::kSolvedViewDone, 2.0), 0.0);
    Frame(kFrameStep);
    EXPECT_EQ(m_scene.GetPhase(), S::kIdle);
    ExpectSpot(kGuid, S::kChargedLeft, S::kTakeLeft, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, S::kChargedRight, S::kTakeRight, EVT_CURSOR_HAND);
    for (int id : {165, 166, 161, 162})
        EXPECT_TRUE(Find(kGuid, id)->IsVisible()) << id;
    // The sound's time has to advance as well here; a clip that plays once could otherwise still
    // look active.
    RunWithSound(3.0);
    EXPECT_TRUE(Playing(S::kSoundSolved)) << "looped";
}

// With no charge-up animation running the scene asks for the solved view itself, 1.5 s later.
TEST_F(cScene46Test, WithoutTheChargeUpAnimationTheSolvedViewComesAfterOneAndAHalfSeconds)
{
    std::ifstream file(std::string(DATAGEN_MANIFESTS_DIR) + "/scene46.manifest");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    std::string manifest = text.str();
    // The quotes are part of the search text, so an id that merely begins with 106 does not match.
    // Renaming it to 1060 leaves the scene without the action it asks for.
    const std::string charge = "id=\"106\"";
    ASSERT_NE(manifest.find(charge), std::string::npos);
    manifest.replace(manifest.find(charge), charge.size(), "id=\"1060\"");
    UseManifest(manifest);
    // SetUp has already written the files from the unchanged manifest, so they must be written
    // again before the scene is entered.
    ASSERT_GT(WriteSceneFiles(), 0);

    EnterPuzzle();
    for (int spot : {153, 147, 149, 151, 149, 151, 149, 151, 149})
        Turn(spot);
    Click(kGuid, 151);
    Run(0.15 + 2 * kFrameStep);
    ExpectLevels(20, 20);
    ASSERT_TRUE(Bit(S::kBitSolved));
    EXPECT_FALSE(m_scene.IsActionRunning(106));
    const double at = RunUntil(S::kSolvedViewDone, 3.0);
    // Two frames of the 1.5 s have already passed, because the run above went that far beyond the
    // 0.15 s of the move.
    EXPECT_NEAR(at, 1.5 - 2 * kFrameStep, 0.05) << "1.5 s after the move ended";
}

TEST_F(cScene46Test, AMoveAboveTwentyFlashesAndBothGaugesFallBackToThree)
{
    OpenSound();
    EnterPuzzle();
    // Two turns of 7 bring the left gauge from 3 to 17, while the right one drops to 0 and stops
    // there. A third turn would give 24, which is cut to 23 and still counts as too high.
    Turn(153);
    Turn(153);
    ExpectLevels(17, 0);
    Click(kGuid, 153);
    ExpectLevels(23, 0); // clamped at 23 and 0
    // 0.35 s is the time for a full turn of 7 levels at 0.05 s a level.
    Run(0.35 + 2 * kFrameStep);
    EXPECT_EQ(m_scene.GetPhase(), S::kOverflowShown);
    EXPECT_TRUE(Playing(S::kSoundOverflow));
    iGUIComponent* flash = Find(kGuid, S::kOverflowFlash);
    EXPECT_TRUE(flash->IsVisible());
    EXPECT_TRUE(flash->GetTransform()->IsRunning());
    for (const S::sValve& v : S::kValves)
        EXPECT_FALSE(Find(kGuid, v.spot)->IsEnabled());

    // Reset after 0.5 s, over 23 x 0.025 s.
    Run(0.5);
    EXPECT_EQ(m_scene.GetPhase(), S::kResetting);
    ExpectLevels(3, 3);
    // The fall's length is reckoned from the higher level itself and not from the distance to 3:
    // 23 x 0.025 s = 0.575 s.
    Run(0.575 + 2 * kFrameStep);
    EXPECT_EQ(m_scene.GetPhase(), S::kIdle);
    ExpectGaugeAt(S::kLeftGauge, 388, 19);
    ExpectGaugeAt(S::kRightGauge, 863, -47);
    EXPECT_EQ(m_scene.GetSettledLevel(S::kLeft), 3);
    for (const S::sValve& v : S::kValves)
        EXPECT_TRUE(Find(kGuid, v.spot)->IsEnabled());
    EXPECT_FALSE(Bit(S::kBitSolved));
}

TEST_F(cScene46Test, TheResetButtonActsOnlyWhileNothingMoves)
{
    EnterPuzzle();
    Click(kGuid, 152);
    ASSERT_EQ(m_scene.GetPhase(), S::kValveMove);
    // A reset that arrives during a move is dropped, not kept for later: after the move has ended
    // the levels are still those of the turn.
    Post(EVT_PUZZLE_RESET);
    Run(0.5);
    ExpectLevels(8, 2); // the reset was ignored during the move
    EXPECT_EQ(Recorder().Count(S::kReset), 0);

    Post(EVT_PUZZLE_RESET);
    EXPECT_EQ(m_scene.GetPhase(), S::kResetting);
    ExpectLevels(3, 3);
    // The higher gauge stood at 8, so the way back takes 8 x 0.025 s = 0.2 s.
    Run(8 * 0.025 + 2 * kFrameStep);
    EXPECT_EQ(m_scene.GetPhase(), S::kIdle);
    ExpectGaugeAt(S::kLeftGauge, 388, 19);
    ExpectGaugeAt(S::kRightGauge, 863, -47);
}

TEST_F(cScene46Test, TheCoverStaysShutWhileAnObjectIsHeld)
{
    Profile().Found(S::kBattery).Held(S::kBattery);
    EnterScene();
    Recorder().Clear();
    Click(kGuid, S::kCoverClosedSpot);
    // The click on the cover sends the held object back and shows a remark instead of opening it.
    // The cover spot stays enabled for another try with empty hands.
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_RETURN), 1);
    EXPECT_EQ(LastText(), L"I cannot open the cover with my hands full.");
    EXPECT_FALSE(Bit(S::kBitCoverOpen));
    EXPECT_FALSE(m_scene.IsActionRunning(110));
    EXPECT_TRUE(Find(kGuid, S::kCoverClosedSpot)->IsEnabled());
    EXPECT_EQ(Find(kGuid, S::kCoverClosedSpot)->GetEventTag(), 107475) << "it takes the click of a held object";
}

TEST_F(cScene46Test, EmptyHandsOnTheSlotsGetTheirComments)
{
    Profile().Bit(kScene, S::kBitCoverOpen);
    EnterScene();
    Click(kGuid, S::kBatterySlotRight);
    EXPECT_EQ(LastText(), L"The battery slots are empty.");
    Frame(kFrameStep);
    Click(kGuid, S::kBallSlot);
    EXPECT_EQ(LastText(), L"Something round and glowing belongs under this cover.");
    Frame(kFrameStep);
    Recorder().Clear();
    // The ball is the wrong object for a battery slot. Unlike an empty hand it gets no remark, and
    // the item is not used up.
    Profile().Found(S::kEnergyBall).Held(S::kEnergyBall);
    Click(kGuid, S::kBatterySlotLeft);
    EXPECT_FALSE(Bit(S::kBitBatteryPlaced));
    EXPECT_EQ(Recorder().Count(EVT_SHOW_TEXT), 0) << "another object: nothing";
    EXPECT_EQ(Recorder().Count(EVT_USE_HELD_ITEM), 0);
}

TEST_F(cScene46Test, SkipFromAnyLevelsRaisesBothGaugesToTwenty)
{
    OpenSound();
    EnterPuzzle();
    // Spot 150 takes 1 from the left and adds 5 on the right, giving 2 and 8; spot 149 then adds 3
    // on the left. Unequal levels show which gauge sets the length of the rise.
    Turn(150);
    Turn(149);
    ExpectLevels(5, 8);
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    // A skip marks the puzzle solved at once, before the gauges have moved. After a valve turn the
    // same bit has to wait for the end of the move.
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(Playing(S::kSoundSolved));
    EXPECT_EQ(m_scene.GetPhase(), S::kSkipMove);
    ExpectLevels(20, 20);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_DISABLE), 1);
    for (const S::sValve& v : S::kValves)
        EXPECT_FALSE(Find(kGuid, v.spot)->IsEnabled());
    // (20 - 5) x 0.025 s.
    EXPECT_NEAR(RunUntil(S::kSolvedSequence, 1.0), 0.375, 0.02);
    ExpectGaugeAt(S::kLeftGauge, 388, -278);
    ExpectGaugeAt(S::kRightGauge, 863, -344);
    EXPECT_EQ(m_scene.GetPhase(), S::kSolvedShown);
}

// A skip one frame into a move, into the overflow flash or into the fall back to three ends
// what runs: the gauges rise to twenty and stay there, and the solved charger's valves stay off.
TEST_F(cScene46Test, ASkipDuringAMoveAnOverflowOrItsFallEndsThem)
{
    struct sCase {
        const char* what;
        int overflowTurns; // 0: a plain move
        double wait;       // after the move's click
    };
    // The waits add up the stages after the third turn: 0.35 s for the move, then 0.5 s of flash.
    // The fall lasts another 0.575 s, so the last case lands inside it.
    const sCase cases[] = {
        {"a move", 0, 0.0},
        {"the overflow flash", 3, 0.35 + 2 * kFrameStep},
        {"the fall back to three", 3, 0.35 + 0.5 + 2 * kFrameStep},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Record().bits = 0;
        EnterPuzzle();
        if (c.overflowTurns == 0) {
            Click(kGuid, 152);
        } else {
            Turn(153);
            Turn(153);
            Click(kGuid, 153);
        }
        // Guarantees that at least one frame of the move has run, even in the case whose wait is
        // zero.
        Frame(kFrameStep);
        Run(c.wait);
        Recorder().Clear();
        Post(EVT_PUZZLE_SKIPPED);
        ASSERT_TRUE(Bit(S::kBitSolved));
        // Long enough for everything left over from the interrupted stages to come due; move,
        // flash and fall together need about 1.4 s. A timer that survived the skip would pull the
        // gauges back to 3 or turn the valves on again.
        Run(3.0);
        ExpectLevels(20, 20);
        ExpectGaugeAt(S::kLeftGauge, 388, -278);
        ExpectGaugeAt(S::kRightGauge, 863, -344);
        for (const S::sValve& v : S::kValves)
            EXPECT_FALSE(Find(kGuid, v.spot)->IsEnabled()) << v.spot;
        EXPECT_EQ(Recorder().Count(S::kResetEnded), 0);
        LeaveScene();
        Recorder().Clear();
    }
}

TEST_F(cScene46Test, TheChargedBatteryIsTakenAndASecondVisitLeavesForSceneTwentyEight)
{
    OpenSound();
    // With these three bits set, entering goes straight to the solved view, without a move or a
    // charge-up first.
    Profile().Bit(kScene, S::kBitBatteryPlaced).Bit(kScene, S::kBitBallPlaced).Bit(kScene, S::kBitSolved);
    EnterScene();
    EXPECT_TRUE(Playing(S::kSoundSolved));
    ExpectGaugeAt(S::kLeftGauge, 388, -278);
    EXPECT_TRUE(HasMapMarker());
    EXPECT_TRUE(m_scene.IsActionRunning(108));
    EXPECT_TRUE(m_scene.IsActionRunning(104));
    EXPECT_GT(PendingInRange(S::kSparkTick, S::kSparkTick), 0);
    ExpectSpot(kGuid, S::kChargedLeft, S::kTakeLeft, EVT_CURSOR_HAND);
    EXPECT_EQ(CountInGroup(kGuid, 25158), 1);
    EXPECT_EQ(CountInGroup(kGuid, 25159), 1);
    EXPECT_FALSE(Pending(kGotoParent));

    Recorder().Clear();
    Click(kGuid, S::kChargedRight);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The collect event carries the component itself, so the pointer is compared with the one
    // found in the GUI.
    EXPECT_EQ(collect->data, Find(kGuid, S::kBatteryCharged));
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kBatteryCharged));
    EXPECT_FALSE(HasMapMarker());
    EXPECT_EQ(PendingInRange(S::kSparkTick, S::kSparkTick), 0);
    EXPECT_FALSE(m_scene.IsActionRunning(104));
    for (int glow : {167, 163})
        EXPECT_FALSE(Find(kGuid, glow)->GetTransform()->IsRunning()) << "the glow's action was cancelled";
    for (int id : {167, 165, 121, 166, 116, 163, 161, 115, 162, 110})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
    EXPECT_FALSE(Find(kGuid, S::kChargedLeft)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, S::kChargedRight)->IsEnabled());

    // Back now closes the close-up after 1.0 s.
    Frame(kFrameStep);
    Post(EVT_BACK);
    EXPECT_TRUE(Pending(kGotoParent));
    LeaveScene();
    EXPECT_FALSE(Pending(kGotoParent)) << "leaving takes the way back along";

    // The second visit restores the view from the record and closes itself.
    Frame(kFrameStep);
    // Sets the marker again by hand after it was cleared by taking the battery. Without this the
    // later check would pass even if the second visit did nothing about it.
    Record().SetMapInterest(S::kMapInterestBattery);
    Recorder().Clear();
    EnterScene();
    for (int id : {116, 110, 165, 161})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
    EXPECT_TRUE(Find(kGuid, 137)->IsVisible());
    EXPECT_FALSE(Find(kGuid, S::kChargedLeft)->IsEnabled());
    EXPECT_EQ(PendingInRange(S::kSparkTick, S::kSparkTick), 0);
    EXPECT_FALSE(HasMapMarker());
    // No EVT_BACK is posted on this visit. With the battery already taken, the scene asks for the
    // way back itself after a second.
    EXPECT_NEAR(RunUntil(kGotoParent, 2.0), 1.0, 0.05);
}

TEST_F(cScene46Test, ASecondVisitInThePuzzleRestartsAtThreeAndThree)
{
    EnterPuzzle();
    // These turns leave 8 and 8, which differs from the starting levels on both sides. Seeing 3
    // and 3 afterwards shows that levels are not carried from one visit to the next.
    Turn(153);
    Turn(147);
    ExpectLevels(8, 8);
    LeaveScene();
    EnterScene();
    ExpectLevels(3, 3);
    EXPECT_EQ(m_scene.GetSettledLevel(S::kRight), 3);
    ExpectGaugeAt(S::kLeftGauge, 388, 19);
    ExpectGaugeAt(S::kRightGauge, 863, -47);
    for (const S::sValve& v : S::kValves)
        ExpectSpot(kGuid, v.spot, v.event, EVT_CURSOR_FINGER);
    // The recorder was not cleared, so this is one event for each of the two entries.
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 2);
}

TEST_F(cScene46Test, SparksComeFasterAndMoreAtHigherLevels)
{
    EnterPuzzle();
    Recorder().Clear();
    Run(3.0);
    EXPECT_EQ(Recorder().Count(S::kSpark), 0) << "trunc(3 / 5): none at level 3";
    EXPECT_GT(Recorder().Count(S::kSparkTick), 8);
    // Moves the left gauge alone by 17, from 3 to 20, which no single valve can do. The right one
    // stays at 3 and so gives no sparks to mix with the left's.
    m_scene.OnEvent(S::kMoveLeft, nullptr, 17);
    // 17 levels at 0.05 s take 0.85 s. Clearing the recorder after a full second leaves the sparks
    // of the rise out of the count.
    Run(1.0);
    Recorder().Clear();
    Run(3.0);
    std::vector<int> sides = Params(S::kSpark);
    ASSERT_FALSE(sides.empty());
    int left = 0;
    for (int side : sides)
        left += side == S::kLeft;
    EXPECT_EQ(left, static_cast<int>(sides.size())) << "level 20 gives four a tick, level 3 none";
    // Level 20 gives 20 / 5 = 4 sparks a tick, so anything but a multiple of four would mean an
    // incomplete tick.
    EXPECT_EQ(left % 4, 0);
}

TEST_F(cScene46Test, AValveUnderThePointerLightsUpAndAClickTakesItsLightAway)
{
    EnterPuzzle();
    iGUIComponent* highlight = Find(kGuid, 191);
    PointAt(191);
    Frame(kFrameStep);
    // The flag tells who controls the highlight: 1 while the pointer is on it, 2 while a click
    // holds it dark, 0 when it is free. Alpha follows more slowly, reaching 0.5 within 0.3 s.
    EXPECT_EQ(highlight->GetUserFlags(), 1);
    Run(0.3);
    EXPECT_NEAR(highlight->GetAlpha(), 0.5f, 0.01f);

    Click(kGuid, 149);
    EXPECT_EQ(highlight->GetUserFlags(), 2);
    EXPECT_FLOAT_EQ(highlight->GetAlpha(), 0.0f);
    EXPECT_TRUE(Find(kGuid, 131)->GetTransform()->IsRunning()) << "the valve's flash";
    EXPECT_TRUE(Pending(S::kHighlightRelease));

    PointAway();
    Run(0.3);
    EXPECT_EQ(highlight->GetUserFlags(), 0) << "16026 gave the flag back";
    PointAt(191);
    Run(0.3);
    PointAway();
    // One frame is enough for the flag to drop, though the light itself still needs time to fade.
    // Both are checked separately for that reason.
    Frame(kFrameStep);
    EXPECT_EQ(highlight->GetUserFlags(), 0);
    Run(0.3);
    EXPECT_NEAR(highlight->GetAlpha(), 0.0f, 0.01f);
}

TEST_F(cScene46Test, HintsFollowTheProgress)
{
    const Vec2 left = ToScenePoint(S::kLeftSlotX, S::kLeftSlotY);
    const Vec2 right = ToScenePoint(S::kRightSlotX, S::kRightSlotY);
    // True for the left slot; a failure when the answer is at neither.
    auto expectEitherSlot = [&]() -> bool {
        const sRecordedEvent* answer = Recorder().Last(EVT_HINT_SHOW_POS);
        const cHintTarget* target = answer ? answer->Payload<cHintTarget>() : nullptr;
        if (!target) {
            ADD_FAILURE() << "no hint at a point";
            return false;
        }
        const bool atLeft = std::fabs(target->x - left.x) < 1e-5f && std::fabs(target->y - left.y) < 1e-5f;
        const bool atRight = std::fabs(target->x - right.x) < 1e-5f && std::fabs(target->y - right.y) < 1e-5f;
        EXPECT_TRUE(atLeft || atRight);
        return atLeft;
    };

    // Nothing here yet: scene 28 answers.
    EnterScene();
    AskHint();
    ASSERT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1);
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 28);
    EXPECT_EQ(Recorder().Count(EVT_HINT_SHOW_POS), 0);

    // The battery in the bag: either slot, both over many requests.
    Profile().Found(S::kBattery).Found(S::kEnergyBall);
    int lefts = 0;
    // The slot is chosen anew at each request, so both must turn up among twenty. If the choice is
    // even, the chance of seeing one slot alone is 2 in 2^20, about one in half a million.
    for (int i = 0; i < 20; ++i) {
        Frame(kFrameStep);
        AskHint();
        lefts += expectEitherSlot();
    }
    EXPECT_GT(lefts, 0);
    EXPECT_LT(lefts, 20);

    // The battery in, the ball in the bag: the ball's slot.
    Record().SetBit(S::kBitBatteryPlaced, true);
    Frame(kFrameStep);
    AskHint();
    ExpectHintAtScenePoint(S::kBallSlotX, S::kBallSlotY);

    // Solved and not taken: a slot again; taken: scene 28.
    Record().SetBit(S::kBitSolved, true);
    Frame(kFrameStep);
    AskHint();
    expectEitherSlot();
    Profile().Found(S::kBatteryCharged);
    Frame(kFrameStep);
    AskHint();
    EXPECT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1);
}

TEST_F(cScene46Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    // A callback of another cartridge, pending across the scene's leaving.
    struct Foreign : CallbackTarget {
        void OnCallback(int) override {}
    } foreign;
    // Five seconds outlast the test, so this callback is still waiting when the scene is left.
    foreign.Schedule(1, 5.0f);

    EnterPuzzle();
    EXPECT_EQ(CountInGroup(kGuid, 25154), 0) << "no sparkle on a disabled slot";
    Click(kGuid, 152);
    Click(kGuid, 149);
    Post(EVT_PUZZLE_SKIPPED);
    Run(0.1);
    ASSERT_TRUE(Playing(S::kSoundHum));
    ASSERT_TRUE(Playing(S::kSoundSolved));
    // Makes sure that there is something to cancel. Without it the zero after leaving would prove
    // nothing.
    ASSERT_GT(PendingInRange(16000, 16027), 0);
    Post(EVT_BACK);
    LeaveScene();

    EXPECT_EQ(PendingInRange(16000, 16027), 0);
    EXPECT_EQ(PendingInRange(Step(0), Step(999)), 0);
    EXPECT_FALSE(Playing(S::kSoundHum));
    EXPECT_FALSE(Playing(S::kSoundSolved));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_TRUE(Pending(EVT_CALLBACK)) << "another cartridge's callback lives on";
    EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 0);
    // The target is a local object, so its callback must be out of the queue before it goes out of
    // scope.
    foreign.CancelAllCallbacks();
}

TEST_F(cScene46Test, EachSparkleWindowIsMadeOncePerVisit)
{
    Profile().Bit(kScene, S::kBitCoverOpen);
    for (int visit = 0; visit < 2; ++visit) {
        EnterScene();
        // Refreshing the view repeatedly must not add a second set of sparkle windows. The second
        // visit checks the other half: windows left over from the first would make the count 2.
        m_scene.UpdateView();
        m_scene.UpdateView();
        for (int id : {25154, 25155, 25148})
            EXPECT_EQ(CountInGroup(kGuid, id), 1) << id;
        LeaveScene();
    }
}

} // namespace

// The last move's gauges reach twenty and twenty 0.15 s after the click, and the solved sequence
// follows: a leave during the move solves the puzzle there, and the next visit shows the charged
// battery with no valve taking a press.
TEST_F(cScene46Test, ALeaveDuringTheSolvingMoveSolvesThePuzzle)
{
    // Both moments lie inside the 0.15 s of the last move, one right after the click and one close
    // to its end.
    for (double moment : {kFrameStep, 0.1}) {
        SCOPED_TRACE(moment);
        Profile().Get().GetSceneRecord(kScene).bits = 0;
        EnterPuzzle();
        for (int spot : {153, 147, 149, 151, 149, 151, 149, 151, 149})
            Turn(spot);
        ExpectLevels(20, 17);
        Click(kGuid, 151);
        Run(moment);
        // Shows that the bit seen after leaving was set by the leave and not by a move that had
        // already ended.
        ASSERT_FALSE(Bit(S::kBitSolved)) << "not yet judged";
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        EnterScene();
        Frame(kFrameStep);
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsSolved());
        EXPECT_GT(ExpectNoBoardPress(m_scene.PuzzleLifecycle()), 0u);
        LeaveScene();
    }
}
