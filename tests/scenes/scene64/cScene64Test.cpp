/*
 * Plays scene 64's board of five chess pieces and checks moves, goals, saving, reward and leaving.
 * The entry takes the pieces' squares and the solved bit from the record, and EnterAndPlay waits
 * until play has started and the pieces stand. A move needs a pick-up and then a pointer press on
 * a square the piece may reach; Move does both through PickUp and PressAtSquare and runs time
 * until the move has ended. A finished move is written back to the record, and with five goals
 * reached the solved bit is set and scene 17's mark cleared.
 */
#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene64/cScene64.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = cScene64::kScene;
constexpr int kGuid = cScene64::kGuid;
// One "x,y;" for each kind in the order 1 to 5, so the third pair, 4,6, is where kind 3 starts.
// The record's extrainfo has the same form.
constexpr wchar_t kStartText[] = L"0,2; 1,6; 4,6; 5,7; 6,2;";

// One move: the kind goes from 1 to 5 (bishop, pawn, rook, queen, knight, as the first test pairs
// them) and x, y is the square to land on.
struct sStep {
    int kind;
    int x;
    int y;
};
// From the start squares to the five goals.
constexpr sStep kSolution[] = {
    {2, 1, 5}, {3, 3, 6}, {4, 2, 4}, {4, 5, 1}, {1, 2, 4}, {1, 4, 2},
    {3, 3, 3}, {5, 7, 4}, {5, 5, 5}, {5, 3, 6}, {5, 2, 4},
};

class cScene64Test : public DataDrivenSceneTest<cScene64> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene64>::SetUp();
        InstallGameParts(kFlowgraphs);
        // A fatal failure in SetUp keeps gtest from running the test body, so no test plays a
        // scene whose files were not written.
        ASSERT_GT(WriteSceneFiles(), 0);
    }
    void TearDown() override
    {
        DataDrivenSceneTest<cScene64>::TearDown();
        // The pointer source is set through a global function and would stay in force for the next
        // test, so it is taken back here.
        plat::SetCursorPosSource(nullptr);
    }

    iGUIComponent* Part(int id) { return Find(kGuid, id); }
    // Kinds count from 1 and the table from 0. The body's id also leads to its other parts: id - 1
    // is the shadow, id + 1 the overlay, and id + 1000 a component that is hidden at rest and
    // shows during a move.
    int Body(int kind) { return cScene64::kBodies[kind - 1]; }
    bool ParentMarked() { return (Record(17).map_sceneDiscoveredInterests >> cScene64::kParentInterest) & 1; }

    // Entered, with play started by the scene's file and the pieces placed.
    void EnterAndPlay()
    {
        // The recorder keeps counting over several visits, so a start event of an earlier visit
        // must not end the wait: only a count above this one does.
        const int before = Recorder().Count(cScene64::kEvtStartPlay);
        EnterScene();
        ASSERT_GE(RunUntilTrue([&] { return Recorder().Count(cScene64::kEvtStartPlay) > before; }, 1.0), 0.0);
        Run(0.2);
    }
    // The pointer over a world point.
    void PointAt(const Vec2& world)
    {
        const Vec2 pixel = worldToPixel(world);
        const plat::ScreenPoint p{static_cast<int>(pixel.x), static_cast<int>(pixel.y)};
        // The lambda keeps its own copy of the point, because the source is asked after this
        // function has returned.
        plat::SetCursorPosSource([p] { return p; });
    }
    // The press event carries no position, so the pointer has to be over the square before it is
    // posted.
    void PressAtSquare(int x, int y)
    {
        iGUIComponent* square = Part(cScene64::SquareId(x, y));
        ASSERT_NE(square, nullptr) << x << "," << y;
        PointAt(square->GetCentre());
        Post(EVT_MOUSE_LEFT_DOWN);
    }
    void PickUp(int kind)
    {
        iGUIComponent* body = Part(Body(kind));
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(body->IsEnabled()) << "kind " << kind;
        Post(cScene64::kEvtPickUp, body, Body(kind));
        // Lets the rise finish: a press on a square is only made once the piece is held and the
        // scene no longer busy.
        Run(0.6);
        ASSERT_TRUE(m_scene.IsSelected());
        ASSERT_FALSE(m_scene.IsBusy());
    }
    // A piece picked up and put down on (x, y), the move played to its end.
    void Move(int kind, int x, int y)
    {
        PickUp(kind);
        // An ASSERT that fails inside PickUp returns from PickUp alone. This check ends the move
        // too, and tests use it in the same way after a helper.
        ASSERT_FALSE(HasFatalFailure());
        PressAtSquare(x, y);
        Run(0.6);
        int px = -1;
        int py = -1;
        ASSERT_TRUE(m_scene.FindKind(kind, px, py));
        ASSERT_EQ(px, x) << "kind " << kind;
        ASSERT_EQ(py, y) << "kind " << kind;
        ASSERT_FALSE(m_scene.IsSelected());
    }
    void ExpectPieceOn(int kind, int x, int y)
    {
        int px = -1;
        int py = -1;
        ASSERT_TRUE(m_scene.FindKind(kind, px, py)) << "kind " << kind;
        EXPECT_EQ(px, x) << "kind " << kind;
        EXPECT_EQ(py, y) << "kind " << kind;
        const Vec2 want = m_scene.PieceCentreOn(x, y);
        const Vec2 at = Part(Body(kind))->GetCentre();
        EXPECT_NEAR(at.x, want.x, 1e-4) << "kind " << kind;
        EXPECT_NEAR(at.y, want.y, 1e-4) << "kind " << kind;
    }
    // Body and shadow fully drawn, the overlay shown off its goal and hidden on it.
    void ExpectWhole(int kind)
    {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        EXPECT_TRUE(Part(Body(kind))->IsVisible());
        EXPECT_FLOAT_EQ(Part(Body(kind))->GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(Part(Body(kind) - 1)->GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(Part(Body(kind) + 1)->GetAlpha(), m_scene.IsGoalReached(kind) ? 0.0f : 1.0f);
    }
    void ExpectSquaresDark()
    {
        for (int id = cScene64::kFirstSquare; id <= cScene64::kLastSquare; ++id) {
            EXPECT_FALSE(Part(id)->IsEnabled()) << id;
            EXPECT_FLOAT_EQ(Part(id)->GetAlpha(), 0.0f) << id;
        }
    }
    int Goals()
    {
        int n = 0;
        for (int k = 1; k <= cScene64::kKinds; ++k)
            n += m_scene.IsGoalReached(k);
        return n;
    }
    // The board stands solved: five goals, every piece on its goal and whole, nothing of the
    // board takes a press, no puzzle mode, bit 4 set and scene 17's mark cleared.
    void ExpectSolvedBoard()
    {
        EXPECT_TRUE(Bit(cScene64::kBitBoardSolved));
        EXPECT_FALSE(ParentMarked());
        EXPECT_EQ(Goals(), 5);
        const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
        EXPECT_TRUE(puzzle.IsSolved());
        EXPECT_TRUE(puzzle.IsLayoutSolved());
        ExpectNoBoardPress(puzzle);
        for (int k = 1; k <= cScene64::kKinds; ++k) {
            ExpectPieceOn(k, cScene64::kGoals[k - 1].x, cScene64::kGoals[k - 1].y);
            ExpectWhole(k);
        }
        // Looks through everything recorded since the last Clear, so the callers clear the
        // recorder before the visit they judge.
        EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE)) << "no puzzle mode";
    }
    void ExpectNothingPending()
    {
        // Cancelled events leave the queue only when it next runs, so one frame comes first.
        Frame(kFrameStep);
        cEventQueue& queue = cEventQueue::Instance();
        for (int id = 16000; id <= 16028; ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        for (int k = 0; k < 1000; ++k)
            EXPECT_FALSE(queue.IsPending(Step(k))) << k;
        EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
        EXPECT_FALSE(Actions::ActionList::Exists());
        EXPECT_TRUE(sceneLeave::IsNeutral(*Gui().GetSpriteBatch()));
    }
};

// The order in which the scene lists its moves is no part of the rules. Sorting by x and then y
// lets the expected lists be written in one fixed form; only the first count entries of squares
// are read.
std::vector<std::pair<int, int>> Sorted(const cScene64::sMoves& moves)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < moves.count; ++i)
        out.emplace_back(moves.squares[static_cast<std::size_t>(i)].x, moves.squares[static_cast<std::size_t>(i)].y);
    std::sort(out.begin(), out.end());
    return out;
}

// --- Rules ---

TEST_F(cScene64Test, ThePiecesMoveByTheirRulesOnTheInitialBoard)
{
    EnterScene();
    // MovesOf takes the square as given, wherever the piece really stands, so a pawn can be asked
    // about 3,0 while it is on 1,6. Pieces block and are not taken: the bishop on 0,2 reaches 1,3,
    // 2,4 and 3,5 and stops before 4,6, the rook's start.
    const struct {
        const char* what;
        int kind;
        int x;
        int y;
        std::vector<std::pair<int, int>> squares;
    } cases[] = {
        {"pawn at its start", 2, 1, 6, {{1, 5}}},
        {"pawn at the far edge", 2, 3, 0, {}},
        {"pawn before an obstacle", 2, 1, 1, {}},
        {"pawn before a cell without a square", 2, 1, 5, {}},
        {"knight at its start", 5, 6, 2, {{4, 1}, {7, 0}, {7, 4}}},
        {"bishop at its start", 1, 0, 2, {{1, 1}, {1, 3}, {2, 4}, {3, 5}}},
        {"rook at its start", 3, 4, 6, {{3, 6}, {4, 5}, {4, 7}, {5, 6}}},
        {"queen at its start", 4, 5, 7, {{3, 7}, {4, 7}, {5, 5}, {5, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sorted(m_scene.MovesOf(c.kind, c.x, c.y)), c.squares);
    }
}

TEST_F(cScene64Test, SquareSixZeroHasAWindowOnACellWithoutASquareAndIsNeverATarget)
{
    EnterScene();
    // The position has an id for its window, yet its cell counts as no square, so an id alone does
    // not make a target.
    EXPECT_EQ(cScene64::SquareId(6, 0), 111);
    EXPECT_EQ(m_scene.Cell(6, 0), cScene64::kNoSquare);
    // A rook on (6, 1) would step onto it; the ray stops before it.
    EXPECT_FALSE(m_scene.MovesOf(3, 6, 1).Has(6, 0));
    EXPECT_TRUE(m_scene.MovesOf(3, 6, 1).Has(5, 1));
    EXPECT_EQ(m_scene.Cell(-3, 12), m_scene.Cell(0, 7)) << "positions are clamped";
}

// --- Entry ---

TEST_F(cScene64Test, EntryPlacesThePiecesOnTheirStartsScaledByDepthAndMarksScene17)
{
    EnterAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    bool toldParent = false;
    for (const sRecordedEvent& e : Recorder().All())
        toldParent = toldParent || (e.id == EVT_SCENE_STATE_CHANGED && e.param == 17);
    EXPECT_TRUE(toldParent);
    EXPECT_TRUE(ParentMarked());
    EXPECT_FALSE(Actions::ActionList::Exists()) << "the scene reads no action file and runs no actions";
    for (int k = 1; k <= cScene64::kKinds; ++k) {
        SCOPED_TRACE(k);
        const cScene64::sSquare s = cScene64::kStarts[k - 1];
        ExpectPieceOn(k, s.x, s.y);
        iGUIComponent* body = Part(Body(k));
        EXPECT_TRUE(body->IsEnabled());
        EXPECT_EQ(body->GetEventTag(), Body(k));
        // A larger y is nearer and drawn larger: the queen on row 7 gets 0.75 + 0.39375 = 1.14375
        // times 64 pixels, about 73, and the bishop on row 2 gets 0.8625 times, about 55.
        EXPECT_NEAR(body->GetSize()->x, pixelSizeToWorld(64, 64).x * (0.75f + 0.05625f * s.y), 1e-4);
        EXPECT_FALSE(Part(Body(k) + 1000)->IsVisible());
    }
    EXPECT_EQ(Record().extrainfo, kStartText);
    for (int id = cScene64::kFirstSquare; id <= cScene64::kLastSquare; ++id) {
        EXPECT_FALSE(Part(id)->IsEnabled()) << id;
        EXPECT_EQ(Part(id)->GetHoverEvent(0, 0), EVT_CURSOR_FINGER) << id;
    }
    // The nearer piece is drawn over the farther one.
    cGUIMenu* menu = Gui().FindGroup(kGuid);
    // Components later in the group are drawn over earlier ones, and -1 marks one not found. The
    // queen starts on row 7, nearer than the bishop on row 2.
    int queen = -1;
    int bishop = -1;
    for (int i = 0; i < menu->GetComponentCount(); ++i) {
        const int id = menu->GetComponentAt(i)->GetId();
        if (id == Body(4))
            queen = i;
        if (id == Body(1))
            bishop = i;
    }
    EXPECT_GT(queen, bishop);
}

// --- Holding, moving and putting back ---

TEST_F(cScene64Test, APickedUpPieceRisesBobsAndLightsTheSquaresItMayReach)
{
    EnterAndPlay();
    const Vec2 before = Part(Body(5))->GetCentre();
    PickUp(5);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(Part(Body(5))->GetCentre().y, before.y + pixelSizeToWorld(0, 30).y);
    // With one piece in hand no piece takes a press, the held one included; the next press belongs
    // to the squares.
    for (int k = 1; k <= cScene64::kKinds; ++k)
        EXPECT_FALSE(Part(Body(k))->IsEnabled()) << k;
    for (int id : {110, 132, 117}) {
        EXPECT_TRUE(Part(id)->IsVisible()) << id;
        EXPECT_TRUE(Part(id)->IsEnabled()) << id;
    }
    EXPECT_FALSE(Part(130)->IsEnabled());
    EXPECT_TRUE(cEventQueue::Instance().IsPending(cScene64::kEvtHighlight));
    Run(1.2);
    EXPECT_GE(Recorder().Count(cScene64::kEvtBobUp), 1);
}

TEST_F(cScene64Test, AClickOnALitSquareMovesThePieceWithFadesAndWritesOneSquarePerPiece)
{
    OpenSound();
    HearSoundEvents();
    EnterAndPlay();
    PickUp(2);
    ASSERT_FALSE(HasFatalFailure());
    PressAtSquare(1, 5);
    Frame(kFrameStep);
    Frame(kFrameStep);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene64::kSoundMove));
    EXPECT_LT(Part(Body(2))->GetAlpha(), 0.5f) << "fading in";
    EXPECT_TRUE(Part(Body(2) + 1000)->IsVisible());
    EXPECT_TRUE(m_scene.IsBusy());
    Run(0.5);
    EXPECT_FLOAT_EQ(Part(Body(2))->GetAlpha(), 1.0f);
    ExpectPieceOn(2, 1, 5);
    EXPECT_EQ(m_scene.Cell(1, 6), cScene64::kFree);
    EXPECT_EQ(Record().extrainfo, L"0,2; 1,5; 4,6; 5,7; 6,2;");
    // 1,5 is the pawn's goal, so this one move also sets off the goal flash once.
    EXPECT_TRUE(m_scene.IsGoalReached(2));
    EXPECT_EQ(Recorder().Count(cScene64::kEvtFlashOut), 1);
    EXPECT_FALSE(m_scene.IsSelected());
    for (int k = 1; k <= cScene64::kKinds; ++k)
        EXPECT_TRUE(Part(Body(k))->IsEnabled()) << k;
    for (int id = cScene64::kFirstSquare; id <= cScene64::kLastSquare; ++id) {
        EXPECT_FALSE(Part(id)->IsEnabled()) << id;
        EXPECT_FLOAT_EQ(Part(id)->GetAlpha(), 0.0f) << "no square stays lit: " << id;
    }
}

TEST_F(cScene64Test, AClickAnywhereElsePutsThePieceBackAfterHalfASecond)
{
    OpenSound();
    HearSoundEvents();
    const struct {
        const char* what;
        int x;
        int y;
    } cases[] = {
        {"a square it cannot reach", 3, 3},
        {"its own square", 6, 2},
    };
    EnterAndPlay();
    const Vec2 home = Part(Body(5))->GetCentre();
    // Both cases share one visit: a put-back leaves the knight on 6,2 and the record's text as it
    // was, so the next round starts as the first did.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PickUp(5);
        ASSERT_FALSE(HasFatalFailure());
        Recorder().Clear();
        PressAtSquare(c.x, c.y);
        Frame(kFrameStep);
        Frame(kFrameStep);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene64::kSoundPutBack));
        EXPECT_EQ(Recorder().Count(cScene64::kEvtMove), 0);
        EXPECT_TRUE(m_scene.IsBusy());
        // The put-back event comes twice, at the start and again with kPutBackDone at the end. The
        // frames between them, 30 give or take one, are the half second.
        const int start = Recorder().Last(cScene64::kEvtPutBack)->frame;
        ASSERT_GE(RunUntilTrue([this] { return !m_scene.IsSelected(); }, 1.0), 0.0);
        const sRecordedEvent* done = Recorder().Last(cScene64::kEvtPutBack);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->param, cScene64::kPutBackDone);
        EXPECT_NEAR(done->frame - start, 30, 1);
        Run(0.1);
        EXPECT_NEAR(Part(Body(5))->GetCentre().x, home.x, 1e-4);
        EXPECT_NEAR(Part(Body(5))->GetCentre().y, home.y, 1e-4);
        EXPECT_EQ(m_scene.Cell(6, 2), 5);
        EXPECT_EQ(Record().extrainfo, kStartText);
        EXPECT_TRUE(Part(Body(5))->IsEnabled());
        EXPECT_FALSE(cEventQueue::Instance().IsPending(cScene64::kEvtHighlight));
    }
}

// --- Solving ---

TEST_F(cScene64Test, ElevenMovesFromTheStartsSolveTheBoardAndTheRewardFollowsOnce)
{
    OpenSound();
    HearSoundEvents();
    EnterAndPlay();
    int step = 0;
    // The order of the moves matters. The rook leaves 4,6 first, which opens the queen's diagonal
    // from 5,7 over 4,6 and 3,5 to 2,4. Queen and bishop both pass through 2,4 and the rook
    // through 3,6 before the knight comes along 7,4, 5,5 and 3,6 to end on 2,4.
    for (const sStep& s : kSolution) {
        SCOPED_TRACE(++step);
        EXPECT_EQ(Recorder().Count(cScene64::kEvtSolvedNotice), 0);
        Move(s.kind, s.x, s.y);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(Goals(), 5);
    EXPECT_EQ(Recorder().Count(cScene64::kEvtSolvedNotice), 1);
    EXPECT_EQ(Record().extrainfo, L"4,2; 1,5; 3,3; 5,1; 2,4;");
    for (int k = 1; k <= cScene64::kKinds; ++k)
        EXPECT_FALSE(Part(Body(k))->IsEnabled()) << k;
    ASSERT_EQ(Recorder().Count(cScene64::kEvtReward), 1);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene64::kSoundReward));
    EXPECT_TRUE(Bit(cScene64::kBitBoardSolved));
    EXPECT_FALSE(ParentMarked());
    Run(2.5);
    for (int id : {1161, 1162, 1164, 1165, 1176, 1177})
        EXPECT_TRUE(Part(id)->IsVisible()) << id;
    EXPECT_EQ(Recorder().Count(cScene64::kEvtReward), 1);
    EXPECT_EQ(Recorder().Count(cScene64::kEvtSolvedNotice), 1);
}

TEST_F(cScene64Test, APieceLeavingItsGoalClearsItsByteAndItsOverlayComesBack)
{
    EnterAndPlay();
    Move(3, 3, 6);
    Move(4, 2, 4);
    Move(4, 5, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_scene.IsGoalReached(4));
    // Lets the overlay finish fading out, which takes longer than the move that reached the goal.
    Run(1.5);
    EXPECT_LT(Part(Body(4) + 1)->GetAlpha(), 0.1f);
    Move(4, 4, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(m_scene.IsGoalReached(4));
    Run(1.0);
    EXPECT_FLOAT_EQ(Part(Body(4) + 1)->GetAlpha(), 1.0f);
    EXPECT_EQ(Record().extrainfo, L"0,2; 1,6; 3,6; 4,1; 6,2;");
}

TEST_F(cScene64Test, SolveFromTheFilePlacesEveryPieceOnItsGoalAndPostsTheNoticeOnce)
{
    EnterAndPlay();
    Recorder().Clear();
    Post(cScene64::kEvtSolve);
    Run(0.3);
    EXPECT_EQ(Goals(), 5);
    for (int k = 1; k <= cScene64::kKinds; ++k) {
        ExpectPieceOn(k, cScene64::kGoals[k - 1].x, cScene64::kGoals[k - 1].y);
        EXPECT_FALSE(Part(Body(k))->IsEnabled()) << k;
    }
    EXPECT_EQ(Recorder().Count(cScene64::kEvtSolvedNotice), 1);
    EXPECT_EQ(Record().extrainfo, L"4,2; 1,5; 3,3; 5,1; 2,4;");
    EXPECT_FALSE(cEventQueue::Instance().IsPending(cScene64::kEvtShimmer));
}

TEST_F(cScene64Test, TheSkipAndTheResetOfTheHudReachTheBoardThroughItsFile)
{
    EnterAndPlay();
    Move(2, 1, 5);
    ASSERT_FALSE(HasFatalFailure());
    Post(EVT_PUZZLE_RESET);
    Run(0.3);
    EXPECT_EQ(Record().extrainfo, kStartText);
    for (int k = 1; k <= cScene64::kKinds; ++k)
        ExpectPieceOn(k, cScene64::kStarts[k - 1].x, cScene64::kStarts[k - 1].y);
    EXPECT_EQ(m_scene.Cell(1, 5), 12) << "the initial board again";
    Post(EVT_PUZZLE_SKIPPED);
    Run(0.3);
    EXPECT_EQ(Goals(), 5);
}

// --- Cuts ---

// A reset or a skip ends a move before it acts: the piece fading in stands whole, its goal flash
// is dropped, and an overlay caught fading by the skip's placing ends as its goal says.
TEST_F(cScene64Test, AResetOrASkipDuringAMoveLeavesEveryPieceWhole)
{
    // cut is the event that interrupts, and after is the time between the press on the square and
    // the cut: one frame falls in the move's own fade, 0.6 s in the later fade of the overlay on a
    // goal.
    const struct {
        const char* what;
        int cut;
        int kind;
        int x;
        int y;
        double after;
    } cases[] = {
        {"a reset one frame into a move", EVT_PUZZLE_RESET, 3, 3, 6, kFrameStep},
        {"a skip one frame into a move", EVT_PUZZLE_SKIPPED, 3, 3, 6, kFrameStep},
        {"a reset one frame into a move onto the goal", EVT_PUZZLE_RESET, 2, 1, 5, kFrameStep},
        {"a skip while the goal's flash fades the overlay", EVT_PUZZLE_SKIPPED, 2, 1, 5, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text and a clear bit make each case begin from the start squares; the skip of
        // the case before would otherwise leave a solved board.
        Record().extrainfo.clear();
        Record().SetBit(cScene64::kBitBoardSolved, false);
        EnterAndPlay();
        PickUp(c.kind);
        ASSERT_FALSE(HasFatalFailure());
        PressAtSquare(c.x, c.y);
        Run(c.after);
        // Makes sure the cut really comes in the middle of a fade. After 0.6 s the part still
        // fading is the overlay, id + 1; after one frame it is the body.
        ASSERT_LT(Part(Body(c.kind) + (c.after > 0.5 ? 1 : 0))->GetAlpha(), 0.9f) << "caught fading";
        Post(c.cut);
        Run(1.5);
        // No start square is the goal of its kind, so a reset ends with 0 goals and a skip with 5.
        EXPECT_EQ(Goals(), c.cut == EVT_PUZZLE_SKIPPED ? 5 : 0);
        for (int k = 1; k <= cScene64::kKinds; ++k)
            ExpectWhole(k);
        EXPECT_FALSE(m_scene.IsSelected());
        const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
        EXPECT_EQ(puzzle.GetStartLayoutText(), kStartText);
        if (c.cut == EVT_PUZZLE_RESET) {
            EXPECT_EQ(puzzle.GetSavedLayoutText(), kStartText);
        }
        LeaveScene();
    }
}

// The HUD's skip pressed while a piece is held may reach the board as a press first, which starts
// the put-back, or alone. Either way the solved board takes no press and lights nothing.
TEST_F(cScene64Test, ASkipWhileAPieceIsHeldLeavesTheSolvedBoardTakingNoPressAndLightingNothing)
{
    const struct {
        const char* what;
        bool press;
    } cases[] = {
        {"the skip's press reaching the board first", true},
        {"the skip alone", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record().extrainfo.clear();
        Record().SetBit(cScene64::kBitBoardSolved, false);
        EnterAndPlay();
        PickUp(5);
        ASSERT_FALSE(HasFatalFailure());
        if (c.press) {
            // Pixel 4,4 lies off the squares, so this press puts the piece back instead of moving
            // it.
            PointAt(pixelToWorld(4, 4));
            Post(EVT_MOUSE_LEFT_DOWN);
            Frame(kFrameStep);
            ASSERT_TRUE(m_scene.IsBusy()) << "putting back";
        }
        Post(EVT_PUZZLE_SKIPPED);
        // Longer than the half second of a put-back, so one that went on after the skip would have
        // carried the knight back to 6,2 by now.
        Run(2.0);
        ASSERT_TRUE(Bit(cScene64::kBitBoardSolved));
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsSolved());
        std::vector<iGUIComponent*> board;
        m_scene.PuzzleLifecycle().GetBoard(board);
        EXPECT_EQ(board.size(), 48u) << "the pieces and the squares";
        for (const iGUIComponent* c : board)
            EXPECT_FALSE(c->IsEnabled()) << c->GetId();
        EXPECT_FALSE(m_scene.IsSelected());
        EXPECT_FALSE(cEventQueue::Instance().IsPending(cScene64::kEvtHighlight));
        ExpectSquaresDark();
        for (int k = 1; k <= cScene64::kKinds; ++k) {
            ExpectPieceOn(k, cScene64::kGoals[k - 1].x, cScene64::kGoals[k - 1].y);
            EXPECT_FALSE(Part(Body(k))->IsEnabled()) << k;
            ExpectWhole(k);
        }
        // A press that reaches a piece all the same lifts nothing.
        Post(cScene64::kEvtPickUp, Part(Body(1)), Body(1));
        // Posted directly, the event gets past the disabled body, so the scene itself has to
        // refuse it.
        Run(1.0);
        EXPECT_FALSE(m_scene.IsSelected());
        ExpectSquaresDark();
        ExpectPieceOn(1, cScene64::kGoals[0].x, cScene64::kGoals[0].y);
        EXPECT_EQ(Record().extrainfo, L"4,2; 1,5; 3,3; 5,1; 2,4;");
        LeaveScene();
    }
}

// --- The saved board ---

TEST_F(cScene64Test, TheSavedTextIsTakenOnlyWhenItNamesFiveFreeSquaresWithWindows)
{
    // text is what the record holds before the entry, after what it must hold afterwards. A text
    // is refused for a position without a square (6,0), a square that is not free (3,2), two
    // pieces on one square, four or six pairs instead of five, a row off the board (6,9) or no
    // pairs at all, and the start squares are used instead.
    const struct {
        const wchar_t* text;
        const wchar_t* after;
    } cases[] = {
        {L"", kStartText},
        {kStartText, kStartText},
        {L"4,2; 1,5; 3,6; 5,7; 7,4;", L"4,2; 1,5; 3,6; 5,7; 7,4;"},
        {L"6,0; 1,6; 4,6; 5,7; 6,2;", kStartText},
        {L"3,2; 1,6; 4,6; 5,7; 6,2;", kStartText},
        {L"1,6; 1,6; 4,6; 5,7; 6,2;", kStartText},
        {L"0,2; 1,6; 4,6; 5,7;", kStartText},
        {L"0,2; 1,6; 4,6; 5,7; 6,9;", kStartText},
        {L"0,2; 1,6; 4,6; 5,7; 6,2; 1,1;", kStartText},
        {L"garbage", kStartText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << std::string(c.text, c.text + std::wcslen(c.text)) << "\"");
        Record().extrainfo = c.text;
        EnterAndPlay();
        EXPECT_EQ(Record().extrainfo, c.after);
        for (int k = 1; k <= cScene64::kKinds; ++k) {
            int x = -1;
            int y = -1;
            ASSERT_TRUE(m_scene.FindKind(k, x, y));
            EXPECT_GE(cScene64::SquareId(x, y), 0) << "kind " << k;
        }
        LeaveScene();
    }
}

TEST_F(cScene64Test, ASecondVisitRestoresThePiecesFromTheRecord)
{
    EnterAndPlay();
    Move(2, 1, 5);
    Move(3, 3, 6);
    ASSERT_FALSE(HasFatalFailure());
    LeaveScene();
    EXPECT_EQ(Record().extrainfo, L"0,2; 1,5; 3,6; 5,7; 6,2;");

    Recorder().Clear();
    EnterAndPlay();
    ExpectPieceOn(2, 1, 5);
    ExpectPieceOn(3, 3, 6);
    ExpectPieceOn(1, 0, 2);
    // The rook's own start square has to be free: the restored board follows the saved squares,
    // not the start squares.
    EXPECT_EQ(m_scene.Cell(4, 6), cScene64::kFree);
    EXPECT_TRUE(m_scene.IsGoalReached(2));
    EXPECT_TRUE(ParentMarked());
    Move(3, 3, 3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_scene.IsGoalReached(3));
}

TEST_F(cScene64Test, ASolvedBoardStaysSolvedWithoutASecondRewardAndClearsTheMark)
{
    EnterAndPlay();
    Post(cScene64::kEvtSolve);
    Run(0.5);
    ASSERT_EQ(Recorder().Count(cScene64::kEvtReward), 1);
    LeaveScene();
    Recorder().Clear();
    // Solving has cleared the mark already. It is set again by hand, so that its absence after the
    // second entry proves that this entry cleared it.
    Record(17).SetMapInterest(cScene64::kParentInterest);
    EnterAndPlay();
    Run(1.0);
    EXPECT_FALSE(ParentMarked());
    EXPECT_EQ(Recorder().Count(cScene64::kEvtReward), 0);
    EXPECT_EQ(Goals(), 5);
    for (int k = 1; k <= cScene64::kKinds; ++k)
        EXPECT_FALSE(Part(Body(k))->IsEnabled()) << k;
}

// --- The judgement ---

// The last of the eleven moves, from the knight's square to its goal.
constexpr wchar_t kOneMoveLeft[] = L"4,2; 1,5; 3,3; 5,1; 3,6;";
constexpr wchar_t kGoalText[] = L"4,2; 1,5; 3,3; 5,1; 2,4;";

// A leave, by the map or the back button, at any moment of the move that puts the fifth piece on
// its goal: the board is solved as the scene goes, and the next entry shows it solved with no
// second reward, out of input and out of puzzle mode, so scene 17's chamber opens.
TEST_F(cScene64Test, LeavingDuringTheSolvingMoveSolvesTheBoard)
{
    // after counts from the press on the last square. All three times lie before the move's end,
    // so the leave itself has to judge the board.
    const struct {
        const char* what;
        double after;
        bool byBack;
    } cases[] = {
        {"one frame into the move, by the map", kFrameStep, false},
        {"halfway through the move's fades, by the map", 0.2, false},
        {"as the move's fades end, by the back button", 0.38, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record().extrainfo = kOneMoveLeft;
        Record().SetBit(cScene64::kBitBoardSolved, false);
        Record(17).SetMapInterest(cScene64::kParentInterest);
        EnterAndPlay();
        PickUp(5);
        ASSERT_FALSE(HasFatalFailure());
        PressAtSquare(2, 4);
        Run(c.after);
        // Without this, a move that had already ended would have solved the board by itself and
        // the leave would prove nothing.
        ASSERT_TRUE(m_scene.IsBusy()) << "the move still runs";
        ASSERT_EQ(Recorder().Count(cScene64::kEvtReward), 0);
        if (c.byBack) {
            // The scene names the event for the way back in the param of its back target, so that
            // event is posted as the button would.
            const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
            ASSERT_NE(back, nullptr);
            Post(back->param);
        }
        LeaveScene();
        EXPECT_TRUE(Bit(cScene64::kBitBoardSolved));
        EXPECT_TRUE(cScene64::IsBoardSolved());
        EXPECT_FALSE(ParentMarked());
        EXPECT_EQ(Record().extrainfo, kGoalText);

        // From here the recorder holds the second visit alone, so both the reward count and the
        // puzzle mode check speak of that visit.
        Recorder().Clear();
        EnterAndPlay();
        Run(1.0);
        ExpectSolvedBoard();
        EXPECT_EQ(Recorder().Count(cScene64::kEvtReward), 0) << "the leave gave it";
        LeaveScene();
    }
}

// Entering judges the board the record leaves: the solved layout saved with bit 4 clear (an older
// game, or a leave before the judgement) is solved with its reward once, and a rewarded board
// stands solved whatever its text says, its pieces on their goals.
TEST_F(cScene64Test, EnteringJudgesTheSavedBoard)
{
    // rewarded becomes bit 4 before the entry. Bit and text may disagree, and the bit wins: with
    // it set, even an empty text ends as the goal text.
    const struct {
        const char* what;
        const wchar_t* text;
        bool rewarded;
    } cases[] = {
        {"the solved layout, bit 4 clear", kGoalText, false},
        {"bit 4 set, a piece off its goal", kOneMoveLeft, true},
        {"bit 4 set, the start layout", kStartText, true},
        {"bit 4 set, no text", L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record().extrainfo = c.text;
        Record().SetBit(cScene64::kBitBoardSolved, c.rewarded);
        Record(17).SetMapInterest(cScene64::kParentInterest);
        Recorder().Clear();
        EnterAndPlay();
        Run(1.0);
        ExpectSolvedBoard();
        EXPECT_EQ(Record().extrainfo, kGoalText);
        // Even where bit 4 was clear the entry posts no reward event, although ExpectSolvedBoard
        // has just found the bit set.
        EXPECT_EQ(Recorder().Count(cScene64::kEvtReward), 0);
        // A piece pressed all the same lifts nothing.
        Post(cScene64::kEvtPickUp, Part(Body(3)), Body(3));
        Run(1.0);
        EXPECT_FALSE(m_scene.IsSelected());
        LeaveScene();

        Recorder().Clear();
        EnterAndPlay();
        Run(1.0);
        ExpectSolvedBoard();
        LeaveScene();
    }
}

// --- Leaving ---

TEST_F(cScene64Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    HearSoundEvents();
    // Stages 1 and 2 pick up the knight, 2 also presses a square, and 3 solves the board instead.
    const struct {
        const char* what;
        int stage;
    } cases[] = {
        {"right after entry", 0},
        {"with a piece held and bobbing", 1},
        {"during a move's fades", 2},
        {"during the reward", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record().extrainfo.clear();
        Record().SetBit(cScene64::kBitBoardSolved, false);
        // Stage 0 calls EnterScene alone and does not wait for the start event, so the leave can
        // come while that is still ahead.
        if (c.stage > 0)
            EnterAndPlay();
        else
            EnterScene();
        ASSERT_FALSE(HasFatalFailure());
        if (c.stage >= 1 && c.stage <= 2) {
            PickUp(5);
            ASSERT_FALSE(HasFatalFailure());
            Run(0.7);
        }
        if (c.stage == 2) {
            // 7,4 is one of the knight's moves from 6,2, so the press starts a move and not a
            // put-back.
            PressAtSquare(7, 4);
            Run(0.1);
            ASSERT_TRUE(m_scene.IsBusy());
        }
        if (c.stage == 3) {
            Post(cScene64::kEvtSolve);
            Run(0.5);
            ASSERT_GE(Recorder().Count(cScene64::kEvtReward), 1);
            // Proves that the reward still has an event waiting; otherwise the later checks would
            // hold without the leave doing anything.
            ASSERT_TRUE(cEventQueue::Instance().IsPending(cScene64::kEvtHighlightSquare));
        }
        Recorder().Clear();
        LeaveScene();
        ASSERT_NE(Recorder().Last(EVT_FOOTSTEPS), nullptr);
        EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 0);
        ExpectNothingPending();
        Recorder().Clear();
        // Gives an event left behind 2.5 s to fire. The recorder was just cleared, so a count
        // above 0 would come from after the leave.
        RunWithSound(2.5);
        for (int id = cScene64::kSoundPickUp; id <= cScene64::kSoundReward; ++id)
            EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(id)) << id;
        EXPECT_EQ(Recorder().Count(cScene64::kEvtHighlightSquare), 0);
        EXPECT_EQ(Recorder().Count(cScene64::kEvtBobUp), 0);
    }
}

} // namespace
