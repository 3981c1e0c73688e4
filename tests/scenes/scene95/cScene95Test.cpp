/*
 * Drives the scene 95 wheel puzzle through its public calls, simulated clicks and posted events,
 * then checks the board, the recorded events, the sounds and the saved solved bit. The board is
 * two six-cell rings that share two cells, each ring around a centre piece that turns its wheel.
 * Profile state has to be set before EnterScene(), because entry decides from it between missing
 * fragments, the scrambled board and the solved board. After that, time moves only through Frame()
 * and the Run helpers, so a click or a posted event is followed by one of them before its effect
 * is checked.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudStandIns.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenes/scene95/cScene95.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene95;
constexpr int kGuid = S::kGuid;
constexpr int kGoto90 = 107712;
// Each fragment belongs to one fixed piece: the first fills piece 8, the second piece 2 and the
// third piece 5. The pairing follows neither the item numbers nor the piece numbers.
constexpr int kFragment1 = 500186;
constexpr int kFragment2 = 500187;
constexpr int kFragment3 = 500046;

class cScene95Test : public DataDrivenSceneTest<cScene95> {
protected:
    // The base SetUp() runs first, since the steps after it build on the scene kit. A fatal
    // failure here keeps the test body from running, so no test plays against scene files that
    // were not written. The listener takes the HUD's part in using a held item; the fragment tests
    // depend on it to turn a click into a used item.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene95>::SetUp();
        InstallGameParts(0);
        ASSERT_GT(WriteSceneFiles(), 0);
        cEventQueue::Instance().AddListener(&UseHeldItemAsTheHudDoes);
    }
    // Marks the fragments as used in the profile, which skips the placing phase. It has to run
    // before EnterScene() to have that effect on the visit.
    void AllPlaced()
    {
        Profile().Used(kFragment1).Used(kFragment2).Used(kFragment3);
    }
    // Reads the six ring cells in order. The centre is position 6 and is left out, so a comparison
    // of rings says nothing about pieces 0 and 1.
    std::array<int, 6> Ring(int wheel)
    {
        std::array<int, 6> out{};
        for (int p = 0; p < 6; ++p)
            out[static_cast<std::size_t>(p)] = m_scene.PieceAt(wheel, p);
        return out;
    }
    // Needs OpenSound() earlier in the same test, also where a sound is expected to be silent;
    // otherwise that check would prove nothing.
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // Brings a turn count into 0 to 5, whatever its sign. A count of -1 gives -1 % 6 = -1, then 5,
    // and 13 gives 1, so full turns do not matter in comparisons.
    int Turns(int piece) { return ((m_scene.GetPiece(piece).turns % 6) + 6) % 6; }
    // Lit and right are separate properties of a link. On the scrambled board bars 245 and 254 are
    // lit but missing from RightBars(), so ten links glow while eight count as right.
    std::vector<int> LitBars()
    {
        std::vector<int> out;
        for (int i = 0; i < S::kLinks; ++i)
            if (m_scene.IsLinkLit(i))
                out.push_back(m_scene.GetLink(i).bar);
        return out;
    }
    std::vector<int> RightBars()
    {
        std::vector<int> out;
        for (int i = 0; i < S::kLinks; ++i)
            if (m_scene.IsLinkRight(i))
                out.push_back(m_scene.GetLink(i).bar);
        return out;
    }
    // The scramble is fixed, so it can be spelled out. Pieces 0 to 3 are the only ones that start
    // turned; pieces 2 and 3 stand at 4, which is why the solving sequence clicks each of them
    // four times.
    void ExpectScrambled()
    {
        EXPECT_EQ(Ring(0), (std::array<int, 6>{6, 8, 10, 2, 11, 4}));
        EXPECT_EQ(Ring(1), (std::array<int, 6>{3, 7, 9, 8, 6, 5}));
        EXPECT_EQ(Turns(0), 1);
        EXPECT_EQ(Turns(1), 2);
        EXPECT_EQ(Turns(2), 4);
        EXPECT_EQ(Turns(3), 4);
        for (int i = 4; i < S::kPieces; ++i)
            EXPECT_EQ(Turns(i), 0) << i;
    }
    // Checks the ring tables, the links and the on-screen centres separately, because the tables
    // could be right while a picture still stands on its old cell. Turn counts are covered only
    // through the links.
    void ExpectHome()
    {
        EXPECT_EQ(Ring(0), (std::array<int, 6>{2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(Ring(1), (std::array<int, 6>{8, 9, 10, 3, 2, 11}));
        EXPECT_EQ(RightBars().size(), static_cast<std::size_t>(S::kLinks));
        for (int i = 0; i < S::kPieces; ++i) {
            const Vec2 at = Find(kGuid, m_scene.GetPiece(i).mainId)->GetCentre();
            EXPECT_NEAR(at.x, m_scene.HomeCentre(i).x, 1e-4f) << i;
            EXPECT_NEAR(at.y, m_scene.HomeCentre(i).y, 1e-4f) << i;
        }
    }
    // The wheels overlap in two cells: position 0 of wheel 0 is position 4 of wheel 1, and
    // position 1 is position 3. In the scramble these hold pieces 6 and 8. Turning either wheel
    // must therefore update both rings.
    void ExpectSharedCellsAgree()
    {
        EXPECT_EQ(m_scene.PieceAt(0, 0), m_scene.PieceAt(1, 4));
        EXPECT_EQ(m_scene.PieceAt(0, 1), m_scene.PieceAt(1, 3));
    }
    // The item must be found and held before the click, as the click is what offers it to the
    // board. The frame afterwards lets the resulting events run.
    void HoldAndClickBoard(int item)
    {
        Profile().Found(item).Held(item);
        Click(kGuid, S::kBoardArea);
        Frame(kFrameStep);
    }
};

TEST_F(cScene95Test, TheScrambleAlwaysGivesTheSameBoardWithTenBarsLit)
{
    OpenSound();
    AllPlaced();
    EnterScene();
    ExpectScrambled();
    ExpectSharedCellsAgree();
    EXPECT_EQ(LitBars(), (std::vector<int>{245, 247, 252, 254, 256, 257, 260, 261, 263, 265}));
    EXPECT_EQ(RightBars(), (std::vector<int>{247, 252, 256, 257, 260, 261, 263, 265}));
    // Every piece stands where its wheel slot puts it: the ring pieces on their cells' homes.
    for (int w = 0; w < 2; ++w)
        for (int p = 0; p < 6; ++p) {
            const int piece = m_scene.PieceAt(w, p);
            // Looks up which piece calls this cell home, so its home centre gives the cell's
            // position. Piece 8 sits at wheel 0, position 1, and must stand on the home of piece
            // 3; reached as wheel 1, position 3, it gives piece 3 again.
            const int homePiece = w == 0 ? std::array<int, 6>{2, 3, 4, 5, 6, 7}[static_cast<std::size_t>(p)]
                                         : std::array<int, 6>{8, 9, 10, 3, 2, 11}[static_cast<std::size_t>(p)];
            const Vec2 at = Find(kGuid, m_scene.GetPiece(piece).mainId)->GetCentre();
            EXPECT_NEAR(at.x, m_scene.HomeCentre(homePiece).x, 1e-3f) << w << "/" << p;
            EXPECT_NEAR(at.y, m_scene.HomeCentre(homePiece).y, 1e-3f) << w << "/" << p;
        }
    m_scene.HomeLayout();
    ExpectHome();
    // Moving the pieces home does not judge the board by itself. The solved sound starts with
    // EvaluateLinks(), and the solved event is looked for one frame later.
    EXPECT_FALSE(Playing(S::kSoundSolved));
    EXPECT_EQ(m_scene.EvaluateLinks(0.0f, true, true), S::kLinks);
    EXPECT_TRUE(Playing(S::kSoundSolved));
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(S::kSolved));
}

TEST_F(cScene95Test, SixTurnsOfAWheelRestoreItAndSharedCellsAlwaysAgree)
{
    AllPlaced();
    EnterScene();
    for (int w = 0; w < 2; ++w) {
        const auto a = Ring(0);
        const auto b = Ring(1);
        for (int n = 0; n < 6; ++n) {
            m_scene.TurnWheelInstantly(w);
            ExpectSharedCellsAgree();
        }
        // Both rings are compared after turning just one wheel, since each turn also changes the
        // two shared cells of the other ring.
        EXPECT_EQ(Ring(0), a);
        EXPECT_EQ(Ring(1), b);
    }
    // Fixed seeds make the random walks repeatable. The board is not reset between seeds, so each
    // walk continues from where the last one stopped.
    for (unsigned seed : {1u, 95u, 2026u}) {
        std::mt19937 random(seed);
        for (int n = 0; n < 200; ++n) {
            m_scene.TurnWheelInstantly(static_cast<int>(random() % 2));
            ExpectSharedCellsAgree();
        }
        std::vector<int> seen;
        for (int w = 0; w < 2; ++w)
            for (int p = 0; p <= 6; ++p)
                seen.push_back(m_scene.PieceAt(w, p));
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(S::kPieces)) << "every piece once";
    }
}

TEST_F(cScene95Test, ClickedTurnsEndAndEvaluateOnceTheLastOneEnds)
{
    AllPlaced();
    EnterScene();
    Run(0.6);
    Recorder().Clear();
    Click(kGuid, m_scene.GetPiece(0).mainId); // wheel A's centre
    Frame(kFrameStep);
    EXPECT_EQ(S::TurnsInProgress(), 1);
    EXPECT_FALSE(Find(kGuid, m_scene.GetPiece(1).mainId)->IsEnabled()) << "both centres wait";
    // Read while the wheel is still turning, when the ring table has not moved yet. This is piece
    // 2 of the scramble, and it is found at position 4 once the wheel stops.
    const int ringPiece = m_scene.PieceAt(0, 3);
    const int ringTurns = Turns(ringPiece);
    const int centreTurns = Turns(0);
    Click(kGuid, m_scene.GetPiece(ringPiece).mainId);
    Frame(kFrameStep);
    EXPECT_EQ(S::TurnsInProgress(), 2);
    Run(0.7);
    EXPECT_EQ(S::TurnsInProgress(), 0);
    // Adding 5 modulo 6 is one step back. The centre goes from 1 to 0 and the ring piece from 4 to
    // 3: its own click changes its count, while being carried by the wheel does not.
    EXPECT_EQ(Turns(0), (centreTurns + 5) % 6);
    EXPECT_EQ(Turns(ringPiece), (ringTurns + 5) % 6);
    EXPECT_EQ(m_scene.PieceAt(0, 4), ringPiece) << "the ring carried the turning piece one on";
    ExpectSharedCellsAgree();
    EXPECT_TRUE(Find(kGuid, m_scene.GetPiece(1).mainId)->IsEnabled());
}

TEST_F(cScene95Test, TenWheelTurnsAndEightPieceTurnsSolveTheScrambleAndLeadTo90)
{
    AllPlaced();
    EnterScene();
    Run(0.6);
    Recorder().Clear();
    for (char wheel : std::string("AAABBABBAB")) {
        Click(kGuid, m_scene.GetPiece(wheel == 'A' ? 0 : 1).mainId);
        Run(0.7);
    }
    // The wheel turns alone must not solve the board. Pieces 2 and 3 still stand at 4 and need
    // four steps back each to reach 0.
    EXPECT_FALSE(Recorder().Saw(S::kSolved));
    for (int piece : {2, 3})
        for (int n = 0; n < 4; ++n) {
            Click(kGuid, m_scene.GetPiece(piece).mainId);
            Run(0.6);
        }
    EXPECT_TRUE(Recorder().Saw(S::kSolved));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_EQ(m_scene.GetState(), S::kDone);
    EXPECT_FALSE(Find(kGuid, m_scene.GetPiece(0).mainId)->IsEnabled());
    EXPECT_GE(RunUntil(kGoto90, 2.0), 0.0);
}

// The last turn is counted and judged as it ends; the board is scrambled again on every visit:
// a leave at any moment of that turn counts it there and then and keeps the solve, and the next
// visit shows the board home and solved.
TEST_F(cScene95Test, ALeaveDuringTheSolvingTurnKeepsTheSolve)
{
    for (double leaveAt : {0.0, 0.2, 0.45}) {
        SCOPED_TRACE(leaveAt);
        // The previous pass of this loop saved the solve, and with the bit still set the scene
        // would open on the solved board instead of the scramble.
        Profile().Bit(95, S::kBitSolved, false);
        AllPlaced();
        EnterScene();
        Run(0.6);
        for (char wheel : std::string("AAABBABBAB")) {
            Click(kGuid, m_scene.GetPiece(wheel == 'A' ? 0 : 1).mainId);
            Run(0.7);
        }
        for (int piece : {2, 3})
            for (int n = 0; n < 4; ++n) {
                Click(kGuid, m_scene.GetPiece(piece).mainId);
                // Leaves the last click without its 0.6 s, so the solving turn is still under way
                // when the chosen delay starts. Piece 3 is the last in the list, so this ends the
                // whole sequence.
                if (piece == 3 && n == 3)
                    break;
                Run(0.6);
            }
        Run(leaveAt);
        // Proves that the turn has not been judged yet, even after 0.45 s. Without this the test
        // could pass on a solve that was saved before the leave.
        ASSERT_FALSE(Bit(S::kBitSolved));
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        Recorder().Clear();
        EnterScene();
        ExpectHome();
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
        EXPECT_FALSE(Find(kGuid, m_scene.GetPiece(0).mainId)->IsEnabled());
        EXPECT_GE(RunUntil(kGoto90, 2.0), 0.0);
        LeaveScene();
    }
}

TEST_F(cScene95Test, FragmentsInAnyOrderSwingInAndTheThirdOpensThePuzzle)
{
    OpenSound();
    EnterScene();
    Run(0.1);
    EXPECT_TRUE(Find(kGuid, S::kBoardArea)->IsEnabled());
    EXPECT_EQ(Find(kGuid, S::kBoardArea)->GetEventTag(), 107475) << "the HUD lets held items through";
    for (int marker : {272, 273, 274})
        EXPECT_TRUE(Find(kGuid, marker)->IsEnabled()) << marker;
    EXPECT_FALSE(Find(kGuid, m_scene.GetPiece(8).mainId)->IsVisible());
    EXPECT_FALSE(Find(kGuid, m_scene.GetPiece(7).mainId)->IsEnabled());

    int placed = 0;
    // The fragments arrive out of number order to show that the count of placed pieces matters,
    // not which one comes last.
    for (int item : {kFragment3, kFragment1, kFragment2}) {
        Recorder().Clear();
        const int piece = item == kFragment1 ? 8 : item == kFragment2 ? 2 : 5;
        iGUIComponent* main = Find(kGuid, m_scene.GetPiece(piece).mainId);
        const float before = main->GetRotation();
        HoldAndClickBoard(item);
        EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM));
        EXPECT_TRUE(Playing(S::kSoundPlaced));
        EXPECT_EQ(m_scene.GetState(), S::kPlacing);
        // The swing goes out by a twelfth of a turn and back within 0.2 s.
        const double peak = RunUntilTrue([&] { return main->GetRotation() < before - 0.5f; }, 0.2);
        // A twelfth of a turn is about 0.524 radians, so the 0.5 threshold is crossed only near
        // the far end of the swing. A negative result means it was not crossed within 0.2 s.
        EXPECT_GE(peak, 0.0) << "the swing of piece " << piece;
        Run(0.25);
        EXPECT_NEAR(main->GetRotation(), before, 1e-3f) << piece;
        EXPECT_TRUE(main->IsVisible());
        EXPECT_EQ(m_scene.GetState(), S::kIdle);
        ++placed;
        EXPECT_EQ(Playing(S::kSoundAllPlaced), placed == 3);
        // Skipping becomes available only with the third fragment, so the first two passes check
        // that it is absent and leave out the puzzle record.
        if (placed < 3) {
            EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
            continue;
        }
        const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
        ASSERT_NE(skip, nullptr);
        ASSERT_NE(skip->Payload<sPuzzleRecord>(), nullptr);
        EXPECT_EQ(skip->Payload<sPuzzleRecord>()->sceneNumber, 95);
        EXPECT_EQ(skip->Payload<sPuzzleRecord>()->skipLockTime, 60.0f);
        EXPECT_EQ(skip->Payload<sPuzzleRecord>()->instruction,
                  L"Turn the pieces and the two wheels until every link glows in its own colour.");
        EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
        EXPECT_FALSE(Find(kGuid, S::kBoardArea)->IsEnabled());
    }
    for (int marker : {272, 273, 274})
        EXPECT_FALSE(Find(kGuid, marker)->IsEnabled()) << marker;
    EXPECT_TRUE(Find(kGuid, m_scene.GetPiece(7).mainId)->IsEnabled());
    EXPECT_NEAR(Find(kGuid, m_scene.GetPiece(8).mainId)->GetAlpha(), 1.0f, 1e-4f);
}

TEST_F(cScene95Test, AnEmptyClickRemindsOnlyWhenIdleAndAnotherItemIsIgnored)
{
    OpenSound();
    EnterScene();
    Run(0.1);
    Recorder().Clear();
    Click(kGuid, S::kBoardArea);
    Frame(kFrameStep);
    EXPECT_TRUE(Playing(S::kSoundNeedFragment));
    EXPECT_EQ(m_scene.GetState(), S::kReminding);
    EXPECT_FALSE(LastText().empty());
    EXPECT_FALSE(Find(kGuid, S::kBoardArea)->IsEnabled());
    Run(1.1);
    EXPECT_EQ(m_scene.GetState(), S::kIdle);
    EXPECT_TRUE(Find(kGuid, S::kBoardArea)->IsEnabled());
    EXPECT_FALSE(Find(kGuid, m_scene.GetPiece(2).mainId)->IsVisible()) << "missing pieces hidden again";

    Recorder().Clear();
    // An item that fits nowhere is neither used nor answered with the reminder, unlike a click
    // with an empty hand.
    HoldAndClickBoard(500001);
    EXPECT_FALSE(Recorder().Saw(EVT_USE_HELD_ITEM));
    EXPECT_FALSE(Recorder().Saw(S::kReminder));
}

TEST_F(cScene95Test, ResetGivesTheScrambleAgainEvenDuringAWheelTurn)
{
    AllPlaced();
    EnterScene();
    Run(0.6);
    Click(kGuid, m_scene.GetPiece(1).mainId);
    Frame(kFrameStep);
    Click(kGuid, m_scene.GetPiece(m_scene.PieceAt(1, 0)).mainId);
    Run(0.1);
    // Makes sure that a wheel turn and a piece turn are both running, so that the reset really has
    // two turns to stop.
    ASSERT_EQ(S::TurnsInProgress(), 2);
    Post(EVT_PUZZLE_RESET);
    Run(0.5);
    EXPECT_EQ(S::TurnsInProgress(), 0);
    EXPECT_EQ(m_scene.GetState(), S::kIdle);
    ExpectScrambled();
    // Waits longer than a turn lasts and checks again, so a stopped turn that still finished late
    // would show up as a changed board.
    Run(1.0);
    ExpectScrambled();
    EXPECT_TRUE(Find(kGuid, S::kResetLock)->IsEnabled());
    EXPECT_TRUE(Find(kGuid, m_scene.GetPiece(0).mainId)->IsEnabled());
}

// A reset one frame into a piece's turn stops the turn where it stands: every picture ends at the
// angle of the scramble, as after a reset on a still board.
TEST_F(cScene95Test, AResetDuringAPieceTurnLeavesEveryPictureAtTheScramblesAngle)
{
    AllPlaced();
    EnterScene();
    Run(0.6);
    // A reset on a resting board supplies the reference angles for the comparison below.
    Post(EVT_PUZZLE_RESET);
    Run(1.0);
    std::array<float, S::kPieces> still{};
    for (int i = 0; i < S::kPieces; ++i)
        still[static_cast<std::size_t>(i)] = Find(kGuid, m_scene.GetPiece(i).mainId)->GetRotation();

    Click(kGuid, m_scene.GetPiece(4).mainId);
    Frame(kFrameStep);
    ASSERT_EQ(S::TurnsInProgress(), 1);
    Post(EVT_PUZZLE_RESET);
    Run(1.0);
    ExpectScrambled();
    for (int i = 0; i < S::kPieces; ++i) {
        const float angle = Find(kGuid, m_scene.GetPiece(i).mainId)->GetRotation();
        // Brings the difference into the range from minus half a turn to half a turn, so angles
        // that are a full turn apart count as equal.
        const float apart = std::remainder(angle - still[static_cast<std::size_t>(i)], 2.0f * 3.14159265f);
        EXPECT_NEAR(apart, 0.0f, 1e-3f) << i;
    }
}

// A skip one frame into a reset ends the reset: the skipped board never takes a turn again.
TEST_F(cScene95Test, ASkipDuringAResetKeepsThePiecesOutOfInput)
{
    AllPlaced();
    EnterScene();
    Run(0.6);
    Post(EVT_PUZZLE_RESET);
    Frame(kFrameStep);
    Post(EVT_PUZZLE_SKIPPED);
    // Checks input on every frame, because a piece enabled only briefly by the interrupted reset
    // would go unnoticed in a check at the end.
    for (double t = 0.0; t < 2.5; t += kFrameStep) {
        Frame(kFrameStep);
        for (int i = 0; i < S::kPieces; ++i)
            ASSERT_FALSE(Find(kGuid, m_scene.GetPiece(i).mainId)->IsEnabled()) << i << " at " << t;
    }
    ExpectHome();
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_EQ(Recorder().Count(kGoto90), 1);
}

TEST_F(cScene95Test, SkipLandsHomeAndGoesTo90AfterTheSolvedStep)
{
    OpenSound();
    AllPlaced();
    EnterScene();
    Run(0.6);
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    const double solved = RunUntil(S::kSolved, 1.0);
    ASSERT_GE(solved, 0.0);
    EXPECT_TRUE(Playing(S::kSoundSolved));
    ExpectHome();
    EXPECT_TRUE(Bit(S::kBitSolved));
    const double back = RunUntil(kGoto90, 3.0);
    // Measured from the solved event, not from the skip: the change to scene 90 follows 1.5 s
    // later.
    EXPECT_NEAR(back, 1.5, 0.05);
    // This bit in the record of scene 90 is set during a visit with fragments still missing, as
    // the second-visit test shows, and must be clear once the puzzle is solved.
    EXPECT_FALSE(Profile().Get().GetSceneRecord(90).map_sceneDiscoveredInterests & (1 << 4));
}

TEST_F(cScene95Test, HintsPointAtTheFirstFragmentInTheBagOrRedirectTo90)
{
    // Found but not used means that the fragment is in the bag, so the hint has a target on the
    // board. With every fragment used, the second visit sends the hint on to scene 90.
    Profile().Found(kFragment1);
    EnterScene();
    AskHint();
    Frame(kFrameStep);
    ExpectHintAtScenePoint(640, 409);
    LeaveScene();
    Frame(kFrameStep);

    AllPlaced();
    EnterScene();
    AskHint();
    Frame(kFrameStep);
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE_REDIRECT));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 90);
}

TEST_F(cScene95Test, ASolvedEntryShowsHomeAndGoesTo90Once)
{
    AllPlaced();
    Profile().Bit(95, S::kBitSolved);
    EnterScene();
    ExpectHome();
    // Runs well past the moment of the change, so a second request to go to scene 90 would be
    // counted too.
    Run(3.0);
    EXPECT_EQ(Recorder().Count(kGoto90), 1);
}

TEST_F(cScene95Test, ASecondVisitRestoresFromTheRecordAndReleaseLeavesNothing)
{
    Profile().Used(kFragment1).Found(kFragment2);
    EnterScene();
    Run(0.1);
    EXPECT_TRUE(Find(kGuid, m_scene.GetPiece(8).mainId)->IsVisible());
    EXPECT_FALSE(Find(kGuid, m_scene.GetPiece(2).mainId)->IsVisible());
    EXPECT_TRUE(Profile().Get().GetSceneRecord(90).map_sceneDiscoveredInterests & (1 << 4));
    // Clicks with nothing in hand, so that the leave falls into the reminder and has to drop what
    // it still has waiting.
    Click(kGuid, S::kBoardArea);
    Frame(kFrameStep);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending(16000, 16021));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);

    Profile().Used(kFragment2).Used(kFragment3);
    EnterScene();
    Run(0.6);
    ExpectScrambled();
    Click(kGuid, m_scene.GetPiece(0).mainId);
    // Piece 7 lies only on wheel 1, so it can turn while wheel 0 does. The leave then has to end
    // two turns, and the turn counter is static, so a leftover would reach the next visit.
    Click(kGuid, m_scene.GetPiece(m_scene.PieceAt(1, 1)).mainId);
    Frame(kFrameStep);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending(16000, 16021));
    EXPECT_EQ(S::TurnsInProgress(), 0);
}

// A fragment handed over while another one swings in is taken from the hand but not swung: the
// refresh at the end of the first placement shows it in place, and the board stays unsolved.
TEST_F(cScene95Test, AFragmentHandedOverDuringAPlacementIsShownByTheNextRefresh)
{
    OpenSound();
    EnterScene();
    Run(0.1);
    iGUIComponent* first = Find(kGuid, m_scene.GetPiece(8).mainId);
    iGUIComponent* second = Find(kGuid, m_scene.GetPiece(2).mainId);
    const float firstBefore = first->GetRotation();
    const float secondBefore = second->GetRotation();
    ASSERT_FALSE(second->IsVisible());

    HoldAndClickBoard(kFragment1);
    ASSERT_EQ(m_scene.GetState(), S::kPlacing);
    // The first placement has already begun, so the single place event counted below comes from
    // the second fragment. It arrives but does not start another swing.
    Recorder().Clear();
    HoldAndClickBoard(kFragment2);
    EXPECT_TRUE(Recorder().Saw(EVT_USE_HELD_ITEM)) << "taken from the hand";
    EXPECT_TRUE(Profile().Get().IsItemUsed(kFragment2));
    EXPECT_EQ(Recorder().Count(S::kPlace), 1);
    EXPECT_EQ(m_scene.GetState(), S::kPlacing) << "still the first placement";
    EXPECT_FALSE(second->IsVisible()) << "not swung in";

    // A swing lowers the angle first, so keeping the lowest value seen on the way would reveal
    // even a short turn of the second piece.
    float lowest = secondBefore;
    bool firstSwung = false;
    RunUntilTrue([&] {
        lowest = std::min(lowest, second->GetRotation());
        firstSwung = firstSwung || first->GetRotation() < firstBefore - 0.5f;
        return m_scene.GetState() == S::kIdle;
    }, 0.5);
    EXPECT_TRUE(firstSwung);
    EXPECT_EQ(m_scene.GetState(), S::kIdle);
    EXPECT_EQ(Recorder().Count(S::kPlaced), 1) << "one placement ends";
    EXPECT_FLOAT_EQ(lowest, secondBefore) << "the second piece never turned";
    EXPECT_TRUE(second->IsVisible()) << "shown by the refresh";
    EXPECT_FALSE(Find(kGuid, 272)->IsEnabled()) << "its marker is off";
    EXPECT_TRUE(Find(kGuid, 274)->IsEnabled()) << "the third is still missing";
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_FALSE(Playing(S::kSoundAllPlaced));
    // Gives a delayed second placement time to end, which would raise the count to two.
    Run(0.5);
    EXPECT_EQ(Recorder().Count(S::kPlaced), 1);
    EXPECT_TRUE(Find(kGuid, S::kBoardArea)->IsEnabled()) << "the last fragment can still come";
}

} // namespace
