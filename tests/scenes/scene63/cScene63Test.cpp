/*
 * Plays scene 63's turning ball maze by posting events and stepping frames, and checks components,
 * sounds, recorded events and the bits in scene 15's record. The stones in the profile and scene
 * 15's solved bit are set before EnterScene, because the entry decides from them whether the
 * opening, the wait for stones or the way back runs. EnterLive carries a test past the opening
 * into the live state, where presses turn the maze and a reset is heard. Tests that enter again
 * call LeaveScene first, and profile and record carry over between visits. The last test checks
 * the wall points without a scene.
 */
#include "support/scenekit/HandBuiltSceneTest.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/physics/cPhysicsWorld.h"
#include "game/scenes/scene15/cScene15.h"
#include "game/scenes/scene63/cScene63.h"
#include "game/scenes/scene63/cScene63Walls.h"
#include "game/state/cPlayerProfile.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scenekit_test;

namespace {

using S = cScene63;
constexpr int kGroup = SceneGroupId(63);
constexpr int kGoTo15 = 110090;
constexpr double kStep = SceneKitTest::kFrameStep;

class cScene63Test : public HandBuiltSceneTest<cScene63> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/Scene63/");
        WriteManifestPictures("data/Common/");
        Tree().Write("data/Scene63/text.txt", Utf16LeWithBom(u"need_maze_stones=stones missing\r\nhelp=turn it\r\n"));
    }
    void WithSound()
    {
        WriteTones("data/Scene63/", {313, 314, 315, 316, 317, 318});
        OpenSound();
    }
    bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    cSceneRecord& Record15() { return Profile().Get().GetSceneRecord(15); }
    bool MazeMarked() { return (Record15().map_sceneDiscoveredInterests >> cScene15::kMapInterestMaze) & 1; }
    void AllStonesUsed() { Profile().Used(S::kStone1).Used(S::kStone2).Used(S::kStone3); }
    // In with every stone in: the opening runs without animation and the maze turns from 1.09 s.
    void EnterLive()
    {
        AllStonesUsed();
        EnterScene();
        Run(1.2);
        ASSERT_TRUE(m_scene.IsLive());
    }
    iGUIComponent* At(int id) { return Component(kGroup, id); }
    // Posts the step a press raises, without a pointer. The two halves differ only in the
    // component sent along, so the direction of the turn has to come from it.
    void Press(int half) { Post(Step(S::kTurnStart), At(half), -1); }
    // The first private step still pending, or -1. A frame first: the queue drops cancelled
    // steps when it next runs.
    int PendingPrivate()
    {
        Frame(kStep);
        for (int k = 0; k <= 999; ++k)
            if (cEventQueue::Instance().IsPending(Step(k)))
                return k;
        return -1;
    }
};

TEST_F(cScene63Test, TheThirdStoneOpensTheMazeOnTimeAndThePuzzleIsAnnouncedOncePerVisit)
{
    WithSound();
    Profile().Used(S::kStone1).Used(S::kStone2).Found(S::kStone3);
    EnterScene();
    EXPECT_TRUE(MazeMarked());
    EXPECT_TRUE(At(13)->IsVisible());
    EXPECT_FALSE(At(15)->IsVisible());

    Click(kGroup, S::kMazeArea);
    EXPECT_EQ(LastText(), L"stones missing") << "nothing held";
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 0);

    Profile().Held(S::kStone3);
    Click(kGroup, S::kMazeArea);
    EXPECT_TRUE(Playing(S::kStoneSound));
    EXPECT_EQ(Recorder().Count(EVT_HELD_ITEM_CONSUMED), 1);
    EXPECT_TRUE(At(15)->IsVisible());
    // The scene reports the stone as consumed, but the profile is changed here by hand; the second
    // visit below finds all three stones in because of it.
    Profile().Used(S::kStone3).Held(-1); // as the HUD answers 107095

    EXPECT_NEAR(RunUntil(Step(S::kOpening), 2.0), 0.5, 1.5 * kStep);
    EXPECT_FALSE(At(S::kRightHalf)->IsEnabled());
    EXPECT_FALSE(At(S::kMazeArea)->IsEnabled());
    // Counted from the opening step, not from the click: click to live takes about 0.5 + 2.273 =
    // 2.773 s.
    EXPECT_NEAR(RunUntil(Step(S::kLive), 4.0), 2.273, 1.5 * kStep);
    EXPECT_TRUE(At(S::kRightHalf)->IsEnabled());
    EXPECT_TRUE(At(S::kLeftHalf)->IsEnabled());
    EXPECT_FALSE(m_scene.IsBallPinned());
    ASSERT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 1);
    EXPECT_EQ(Recorder().Count(EVT_RESET_BUTTON), 1);
    const sPuzzleRecord* puzzle = Recorder().Last(EVT_SKIP_ENABLE)->Payload<sPuzzleRecord>();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->sceneNumber, 63);
    EXPECT_EQ(puzzle->instruction, L"turn it");

    Post(EVT_PUZZLE_RESET);
    Run(3.0);
    EXPECT_TRUE(m_scene.IsLive());
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 1) << "a reset announces nothing";

    LeaveScene();
    EXPECT_FALSE(m_scene.HasWorld());
    EXPECT_EQ(PendingPrivate(), -1);
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);

    // A second visit, restored from the record: every stone is in, so the opening runs at once.
    EnterScene();
    EXPECT_TRUE(At(13)->IsVisible() && At(14)->IsVisible() && At(15)->IsVisible());
    EXPECT_TRUE(m_scene.IsBallPinned()) << "at the centre again";
    EXPECT_FLOAT_EQ(m_scene.GetMazeAngle(), 0.0f);
    // RunUntilTrue gives the seconds it waited, and a negative number when the time runs out,
    // hence the check against 0.
    const double shown = RunUntilTrue([&] { return At(S::kBall)->GetAlpha() >= 0.999f; }, 1.0);
    EXPECT_GE(shown, 0.0);
    EXPECT_LE(shown, 0.2 + 1.5 * kStep);
    // The second wait begins where the first ended, so shown is added to compare with 1.09 s from
    // the entry. Each wait ends on a whole frame, so the tolerance is wider here.
    EXPECT_NEAR(RunUntil(Step(S::kLive), 2.0) + shown, 1.09, 3 * kStep);
    EXPECT_EQ(Recorder().Count(EVT_SKIP_ENABLE), 2) << "once on this visit too";
}

TEST_F(cScene63Test, PressingAHalfTurnsTheMazeAndItsWindowsUntilAnyRelease)
{
    WithSound();
    EnterLive();
    Press(S::kRightHalf);
    EXPECT_TRUE(Playing(S::kTurnSound));
    EXPECT_FALSE(At(S::kRightHalf)->IsVisible());
    EXPECT_TRUE(At(S::kRightHalf)->IsEnabled());
    Run(1.0);
    const float angle = m_scene.GetMazeAngle();
    // The right half turns at 1.0471975 rad/s, a sixth of a full turn per second, so one second
    // gives that same number as the angle. The tolerance allows for a sixtieth of a second more or
    // less, plus rounding.
    EXPECT_NEAR(angle, 1.0471975f, 1.0471975f / 60.0f + 1e-4f);
    // The components take the body's angle with the sign reversed, so a positive maze angle shows
    // as an equal negative rotation.
    for (int id : {12, 6, 7, 8, 9, 10})
        EXPECT_NEAR(At(id)->GetRotation(), -angle, 1e-5f) << id;

    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_FLOAT_EQ(m_scene.GetMazeAngularVelocity(), 0.0f);
    EXPECT_FALSE(Playing(S::kTurnSound));
    Run(0.5);
    EXPECT_FLOAT_EQ(m_scene.GetMazeAngle(), angle);

    Press(S::kLeftHalf);
    EXPECT_FLOAT_EQ(m_scene.GetMazeAngularVelocity(), -1.0471975f);
    Post(Step(S::kTurnStop)); // the area's leave event
    EXPECT_FLOAT_EQ(m_scene.GetMazeAngularVelocity(), 0.0f);
}

// One reset: the angle the maze stands at, then the speed and the time its way home must take. At
// 4.0 the way on to a full turn is shorter, 6.283 - 4.0 = 2.283, so the speed is positive and the
// time 2.283 / 3.1416 = 0.727 s. At 3.0 the way back is shorter and takes 3.0 / 3.1416 = 0.955 s.
struct sResetCase {
    float angle;
    float velocity;
    double seconds;
};

TEST_F(cScene63Test, AResetTurnsHomeTheShorterWayAndReopens)
{
    for (const sResetCase c : {sResetCase{3.0f, -3.1415927f, 0.955}, sResetCase{4.0f, 3.1415927f, 0.727},
                               sResetCase{-3.0f, 3.1415927f, 0.955}}) {
        SCOPED_TRACE(c.angle);
        EnterLive();
        m_scene.MazeBody()->SetAngle(c.angle);
        Post(EVT_PUZZLE_RESET);
        EXPECT_FLOAT_EQ(m_scene.GetMazeAngularVelocity(), c.velocity);
        EXPECT_TRUE(m_scene.IsBallPinned());
        EXPECT_FLOAT_EQ(At(S::kBall)->GetAlpha(), 0.0f);
        EXPECT_FALSE(At(S::kRightHalf)->IsEnabled());
        EXPECT_NEAR(RunUntil(Step(S::kOpening), 2.0), c.seconds, 1.5 * kStep);
        EXPECT_FLOAT_EQ(m_scene.GetMazeAngle(), 0.0f);
        EXPECT_FLOAT_EQ(m_scene.GetMazeAngularVelocity(), 0.0f);
        LeaveScene();
    }
}

TEST_F(cScene63Test, AResetAtHomeReopensAtOnceAndNoneCountsOutsideTheLiveState)
{
    AllStonesUsed();
    EnterScene();
    Post(EVT_PUZZLE_RESET);
    EXPECT_TRUE(m_scene.IsBallPinned()) << "ignored during the opening: the ball is still pinned from the build";
    Run(1.2);
    const int openings = Recorder().Count(Step(S::kOpening));
    Post(EVT_PUZZLE_RESET);
    // No frame is run between the reset and this count: a maze already at angle 0 has nothing to
    // turn, so the opening step follows the reset directly.
    EXPECT_EQ(Recorder().Count(Step(S::kOpening)), openings + 1) << "at once";
    EXPECT_FLOAT_EQ(m_scene.GetMazeAngularVelocity(), 0.0f);

    // A second reset in the middle of the turn home starts it again from there, and the
    // opening runs once.
    Run(2.5);
    ASSERT_TRUE(m_scene.IsLive());
    m_scene.MazeBody()->SetAngle(3.0f);
    const int before = Recorder().Count(Step(S::kOpening));
    Post(EVT_PUZZLE_RESET);
    Run(0.5);
    Post(EVT_PUZZLE_RESET);
    EXPECT_FLOAT_EQ(m_scene.GetMazeAngularVelocity(), -3.1415927f);
    // Half a second at 3.1416 rad/s has covered 1.571 of the 3.0, so 1.429 is left and takes about
    // 0.455 s from the second reset.
    EXPECT_NEAR(RunUntil(Step(S::kOpening), 2.0), (3.0 - 0.5 * 3.1415927) / 3.1415927, 2 * kStep);
    Run(3.0);
    EXPECT_EQ(Recorder().Count(Step(S::kOpening)), before + 1);
    EXPECT_TRUE(m_scene.IsLive());
}

TEST_F(cScene63Test, TheBallOutOfTheRingWinsAndTheSkipSolvesWithoutTheWinSound)
{
    WithSound();
    EnterLive();
    m_scene.Ball()->SetPosition({3.0f, 380.0f});
    Frame(kStep);
    EXPECT_TRUE(Playing(S::kWinSound));
    EXPECT_TRUE(Record15().GetBit(cScene15::kBitMazeSolved));
    EXPECT_FALSE(MazeMarked());
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "input blocked";
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGoTo15);
    EXPECT_NEAR(RunUntil(kGoTo15, 3.0), 1.8, 1.5 * kStep);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    LeaveScene();

    // The first win left the solved bit set and the mark cleared. Both are put back, because an
    // entry with the bit set goes straight back to scene 15 and the skip would have nothing to
    // change.
    Record15().SetBit(cScene15::kBitMazeSolved, false);
    Record15().SetMapInterest(cScene15::kMapInterestMaze);
    cSoundEngine::Instance().StopSfx(S::kWinSound, 0.0f);
    EnterLive();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Record15().GetBit(cScene15::kBitMazeSolved));
    EXPECT_FALSE(MazeMarked());
    EXPECT_FALSE(At(S::kRightHalf)->IsEnabled());
    EXPECT_NEAR(RunUntil(kGoTo15, 2.0), 0.8, 1.5 * kStep);
    EXPECT_FALSE(Playing(S::kWinSound));
}

// A skip during the opening a reset started ends the opening: the halves stay off and the maze
// never comes live again before the way back to scene 15.
TEST_F(cScene63Test, ASkipDuringTheOpeningKeepsTheSolvedMazeFromComingLive)
{
    EnterLive();
    Post(EVT_PUZZLE_RESET); // at home: the opening runs again at once
    // Still inside the opening. If it takes 2.273 s as it does after the third stone, its live
    // step would fall due about 0.77 s after the skip, within the second that the loop below
    // watches.
    Run(1.5);
    ASSERT_FALSE(m_scene.IsLive());
    const int lives = Recorder().Count(Step(S::kLive));
    Post(EVT_PUZZLE_SKIPPED);
    for (double t = 0.0; t < 1.0 && Recorder().Count(kGoTo15) == 0; t += kStep) {
        Frame(kStep);
        ASSERT_FALSE(At(S::kRightHalf)->IsEnabled()) << t;
        ASSERT_FALSE(At(S::kLeftHalf)->IsEnabled()) << t;
        ASSERT_FALSE(m_scene.IsLive()) << t;
    }
    EXPECT_EQ(Recorder().Count(Step(S::kLive)), lives);
    EXPECT_EQ(Recorder().Count(kGoTo15), 1);
}

// Out of the ring, a reset before the way back is not heard: the ball is not pinned back in the
// maze and no opening runs.
TEST_F(cScene63Test, AResetAfterTheWinIsNotHeard)
{
    EnterLive();
    m_scene.Ball()->SetPosition({3.0f, 380.0f});
    Frame(kStep);
    ASSERT_TRUE(Record15().GetBit(cScene15::kBitMazeSolved));
    const int openings = Recorder().Count(Step(S::kOpening));
    Post(EVT_PUZZLE_RESET);
    EXPECT_FALSE(m_scene.IsBallPinned());
    Run(0.5);
    EXPECT_EQ(Recorder().Count(Step(S::kOpening)), openings);
    // The 1.8 s from the win to the way back go on running through the reset: 0.5 s have passed,
    // so 1.3 s are left.
    EXPECT_NEAR(RunUntil(kGoTo15, 3.0), 1.3, 1.5 * kStep);
}

TEST_F(cScene63Test, LeavingDuringTheWinReopensInputAndLeavesNothingPending)
{
    EnterLive();
    m_scene.Ball()->SetPosition({3.0f, 380.0f});
    Frame(kStep);
    ASSERT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    LeaveScene();
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
    EXPECT_EQ(PendingPrivate(), -1);
    EXPECT_FALSE(m_scene.HasWorld());
    EXPECT_FALSE(m_scene.IsLive());
    Run(2.0);
    EXPECT_EQ(Recorder().Count(kGoTo15), 0);
}

TEST_F(cScene63Test, ASolvedMazeSendsThePlayerBackAtOnceWithoutTheOpeningSound)
{
    WithSound();
    AllStonesUsed();
    Record15().SetBit(cScene15::kBitMazeSolved, true);
    EnterScene();
    EXPECT_FLOAT_EQ(At(S::kCover)->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(At(13)->GetAlpha(), 0.0f);
    EXPECT_FALSE(Playing(S::kOpenSound));
    EXPECT_FALSE(MazeMarked());
    EXPECT_NEAR(RunUntil(kGoTo15, 1.0), 0.3, 1.5 * kStep);
}

TEST_F(cScene63Test, ContactsSoundByTheBallsSpeedAtMostOnceInFourTenthsOfASecond)
{
    WithSound();
    EnterScene(); // no stones: the ball stays pinned and touches nothing
    // Calls the contact handler directly with a chosen speed. It returns true for silent contacts
    // too, so only the sounds tell them apart.
    auto hit = [&](float speed) {
        m_scene.Ball()->SetVelocity({speed, 0.0f});
        EXPECT_TRUE(m_scene.OnBallHitWall());
    };
    auto silence = [&] {
        for (int id : {S::kSoftHitSound, S::kHardHitSound})
            cSoundEngine::Instance().StopSfx(id, 0.0f);
    };
    hit(100.0f);
    EXPECT_FALSE(Playing(S::kSoftHitSound)) << "the timer starts with the first contact";
    Frame(0.5);
    hit(100.0f);
    EXPECT_TRUE(Playing(S::kSoftHitSound));
    silence();
    Frame(0.2);
    hit(200.0f);
    EXPECT_FALSE(Playing(S::kHardHitSound)) << "0.2 s after a sounding contact";
    // A contact too soon after a sounding one does not restart the timer: with the 0.2 s before it
    // this makes 0.5 s since the last sound, past the 0.4 s, while 0.3 s alone would stay silent.
    Frame(0.3);
    hit(200.0f);
    EXPECT_TRUE(Playing(S::kHardHitSound));
    silence();
    Frame(0.5);
    // At 30 the ball is too slow to sound, but the wait was over, so this contact restarts the
    // timer and the fast one 0.2 s later stays silent.
    hit(30.0f);
    EXPECT_FALSE(Playing(S::kSoftHitSound) || Playing(S::kHardHitSound));
    Frame(0.2);
    hit(100.0f);
    EXPECT_FALSE(Playing(S::kSoftHitSound)) << "a quiet contact resets the timer too";
}

TEST_F(cScene63Test, LongFramesLeaveTheBallInsideTheRing)
{
    EnterLive();
    // Ten seconds in only five frames: if each frame were taken as a single step, a falling ball
    // could pass a wall between two positions.
    for (int i = 0; i < 5; ++i)
        Frame(2.0);
    const Vec2 p = m_scene.GetBallPosition();
    EXPECT_LT(std::hypot(p.x, p.y), 60.0f) << "still in the centre cell";
    EXPECT_FALSE(Record15().GetBit(cScene15::kBitMazeSolved));
}

TEST_F(cScene63Test, HalfTurnsLeadTheBallOut)
{
    EnterLive();
    Press(S::kRightHalf);
    // Three seconds at 1.0471975 rad/s make 3.14, half a turn.
    Run(3.0);
    Post(EVT_MOUSE_LEFT_UP);
    Run(1.5);
    EXPECT_GT(std::hypot(m_scene.GetBallPosition().x, m_scene.GetBallPosition().y), 165.0f) << "past the inner ring";
    Press(S::kLeftHalf);
    EXPECT_GE(RunUntilTrue([&] { return Record15().GetBit(cScene15::kBitMazeSolved); }, 4.0), 0.0);
}

TEST_F(cScene63Test, TheHintPointsAtTheFirstStoneInTheBag)
{
    struct sCase {
        int found;
        int x;
        int y;
    };
    // The order carries the test: each stone is marked used after its round, so the next round
    // finds the following stone as the first one in the bag.
    for (const sCase c : {sCase{S::kStone1, 591, 252}, sCase{S::kStone2, 601, 425}, sCase{S::kStone3, 419, 239}}) {
        Profile().Found(c.found);
        EnterScene();
        Post(EVT_HINT_REQUEST);
        const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
        ASSERT_NE(hint, nullptr);
        const Vec2 p = pixelToWorld(c.x, c.y);
        EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->x, p.x);
        EXPECT_FLOAT_EQ(hint->Payload<cHintTarget>()->y, p.y);
        LeaveScene();
        Profile().Used(c.found);
    }
    EnterScene();
    Post(EVT_HINT_REQUEST);
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 15);
}

TEST(cScene63WallsTest, TheChainsHaveTheirSizesAndStayInsideTheRing)
{
    const auto chains = cScene63Walls::MazeChains();
    ASSERT_EQ(chains.size(), 6u);
    const int sizes[] = {202, 53, 17, 13, 34, 53};
    int total = 0;
    for (size_t i = 0; i < chains.size(); ++i) {
        EXPECT_EQ(static_cast<int>(chains[i].size()), sizes[i]) << i;
        total += static_cast<int>(chains[i].size());
        if (i > 0) {
            EXPECT_EQ(chains[i].front(), chains[i].back()) << "closed " << i;
        }
        for (const auto& p : chains[i])
            EXPECT_LE(std::hypot(p.x, p.y), 300.0) << i;
    }
    EXPECT_EQ(total, 372);
    EXPECT_EQ(chains[0][1], (cScene63Walls::sPoint{119, 233}));
    EXPECT_EQ(chains[0][199], (cScene63Walls::sPoint{-77, 194}));
    EXPECT_EQ(chains[2][2], (cScene63Walls::sPoint{117, 48}));

    // The ring lies outside the chains: the points checked here are about 317 and 398 from the
    // middle, while no chain point exceeds 300. The last point repeats the first, which closes the
    // ring.
    const auto ring = cScene63Walls::Ring();
    ASSERT_EQ(ring.size(), 43u);
    EXPECT_EQ(ring[0], (cScene63Walls::sPoint{-38, 315}));
    EXPECT_EQ(ring[41], (cScene63Walls::sPoint{3, 398}));
    EXPECT_EQ(ring[42], ring[0]);
}

} // namespace
