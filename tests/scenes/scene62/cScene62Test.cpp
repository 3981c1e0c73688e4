#include "support/CommaLocale.h"
#include "support/Utf16Bytes.h"
#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenes/scene62/cScene62.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene62;
constexpr int kGroup = SceneGroupId(62, 0);

// The centre a piece of w x h cells takes with its top-left cell at (row, column).
Vec2 CentreAt(int k, int row, int column)
{
    const S::sPiece& p = S::kPieceTable[k - 1];
    const Vec2 cell = pixelSizeToWorld(S::kCellPixels, S::kCellPixels);
    return {S::kBoardOrigin.x + cell.x * (static_cast<float>(column) + p.width / 2.0f),
            S::kBoardOrigin.y - cell.y * (static_cast<float>(row) + p.height / 2.0f)};
}

// The point moved by fractions of a cell.
Vec2 Off(Vec2 p, float columns, float rows)
{
    const Vec2 cell = pixelSizeToWorld(S::kCellPixels, S::kCellPixels);
    return {p.x + columns * cell.x, p.y - rows * cell.y};
}

// The solution's cells: every piece at its solved centre.
S::sBoardText SolvedBoard(std::initializer_list<int> pieces)
{
    S::sBoardText board;
    const Vec2 cell = pixelSizeToWorld(S::kCellPixels, S::kCellPixels);
    for (int k : pieces) {
        const S::sPiece& p = S::kPieceTable[k - 1];
        const int column = static_cast<int>(std::lround((p.solved.x - S::kBoardOrigin.x) / cell.x - p.width / 2.0f));
        const int row = static_cast<int>(std::lround((S::kBoardOrigin.y - p.solved.y) / cell.y - p.height / 2.0f));
        for (int r = row; r < row + p.height; ++r)
            for (int c = column; c < column + p.width; ++c)
                board.cells[r * S::kColumns + c] = S::PlacedId(k);
        board.entries.push_back({S::PlacedId(k), p.solved.x, p.solved.y});
    }
    return board;
}

class cScene62Test : public HandBuiltSceneTest<cScene62> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene62/");
        Tree().Write("data/scene62/text.txt", Utf16LeWithBom(u"help=fill the bed\r\n"));
    }
    void WithSounds()
    {
        OpenSound();
        WriteTones("data/scene62/", {134, 135, 136, 137, 138});
    }
    bool Playing(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    // The scene's sounds stopped, so that the next step's are told apart.
    void Quiet()
    {
        for (int id = S::kSoundPickUp; id <= S::kSoundBoardFull; ++id)
            cSoundEngine::Instance().StopSfx(id, 0.0f);
    }
    iGUIComponent* W(int id) { return Component(kGroup, id); }
    int Cell(int row, int column) { return m_scene.GetGrid()->GetValue(row, column); }
    std::wstring& Text() { return Profile().Get().GetSceneRecord(62).extrainfo; }
    bool Moving(int id)
    {
        cGUITransform* t = W(id) ? W(id)->GetTransformIfMade() : nullptr;
        return t && t->IsRunning();
    }
    int CountCells(int value)
    {
        int n = 0;
        for (int r = 0; r < S::kRows; ++r)
            for (int c = 0; c < S::kColumns; ++c)
                n += Cell(r, c) == value ? 1 : 0;
        return n;
    }
    static bool Near(const Vec2& a, const Vec2& b, float tolerance = 0.002f)
    {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }

    // The press on a window as the GUI posts it, with the pointer on the point.
    void Press(int id, const Vec2& at)
    {
        m_pointer.PointAt(at);
        iGUIComponent* c = W(id);
        ASSERT_NE(c, nullptr);
        Post(Step(S::kPickUp), c, c->GetEventTag());
        Frame(kFrameStep);
    }
    // Piece k from beside the board, carried to the point and let go there.
    // Pressed a little above its centre: piece 13 waits below the drop limit of the screen's
    // right side, so it must be taken by its upper half.
    void DragLoose(int k, const Vec2& to)
    {
        const Vec2 loose = S::kPieceTable[k - 1].loose;
        Press(S::LooseId(k), {loose.x, loose.y + 0.025f});
        ASSERT_TRUE(m_scene.IsPieceHeld());
        m_pointer.PointAt(to);
        Frame(kFrameStep);
        Post(EVT_MOUSE_LEFT_UP);
        Frame(kFrameStep);
    }
    // A press on the board's cell, as the cell posts it.
    void PressCell(int row, int column, const Vec2& at)
    {
        m_pointer.PointAt(at);
        iGUIComponent* cell = W(S::kFirstCell + row * S::kColumns + column);
        ASSERT_NE(cell, nullptr);
        Post(Step(S::kCellPress), cell, cell->GetEventTag());
        Frame(kFrameStep);
    }
    // The pieces other than the fixed ones dropped onto their solved centres.
    void SolveByHand(int leaveOut = 0)
    {
        for (int k = 1; k <= S::kPieces; ++k) {
            if (S::IsFixed(k) || k == leaveOut)
                continue;
            DragLoose(k, S::kPieceTable[k - 1].solved);
            ASSERT_EQ(CountCells(S::PlacedId(k)), S::kPieceTable[k - 1].width * S::kPieceTable[k - 1].height) << k;
        }
    }
    void ExpectFreshLayout()
    {
        EXPECT_EQ(CountCells(S::PlacedId(4)), 25);
        EXPECT_EQ(CountCells(S::PlacedId(14)), 15);
        EXPECT_EQ(CountCells(0), S::kCells - 40);
        for (int k = 1; k <= S::kPieces; ++k) {
            const bool fixed = S::IsFixed(k);
            EXPECT_EQ(Visible(S::LooseId(k)), !fixed) << k;
            EXPECT_EQ(Enabled(S::LooseId(k)), !fixed) << k;
            EXPECT_EQ(Visible(S::PlacedId(k)), fixed) << k;
            const Vec2 want = fixed ? S::kPieceTable[k - 1].solved : S::kPieceTable[k - 1].loose;
            EXPECT_TRUE(Near(W(fixed ? S::PlacedId(k) : S::LooseId(k))->GetCentre(), want, 0.0005f)) << k;
        }
    }

    TestPointer m_pointer;
};

TEST(cScene62BoardTest, TheSolutionFillsTheBoardAndNoTwoPiecesOfAKindShareAnEdge)
{
    int area = 0;
    for (const S::sPiece& p : S::kPieceTable)
        area += p.width * p.height;
    EXPECT_EQ(area, S::kCells);
    const S::sBoardText board = SolvedBoard({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    for (int cell = 0; cell < S::kCells; ++cell) {
        ASSERT_NE(board.cells[cell], 0) << cell;
        const int r = cell / S::kColumns;
        const int c = cell % S::kColumns;
        const int kind = S::kPieceTable[S::PieceOf(board.cells[cell]) - 1].kind;
        for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
            if (r + dr >= S::kRows || c + dc >= S::kColumns)
                continue;
            const int other = board.cells[(r + dr) * S::kColumns + c + dc];
            if (other != board.cells[cell]) {
                EXPECT_NE(S::kPieceTable[S::PieceOf(other) - 1].kind, kind) << cell;
            }
        }
    }
    // The whole board's text reads back as it was written.
    const std::optional<S::sBoardText> back = S::ParseBoard(S::FormatBoard(board));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->cells, board.cells);
    ASSERT_EQ(back->entries.size(), 17u);
    EXPECT_FLOAT_EQ(back->entries[0].x, S::kPieceTable[0].solved.x);
    EXPECT_FLOAT_EQ(back->entries[16].y, S::kPieceTable[16].solved.y);
}

// Only a whole board this scene could have written is taken; anything else is no board.
TEST(cScene62BoardTest, OnlyAWholeBoardIsTaken)
{
    const std::wstring good = S::FormatBoard(SolvedBoard({4, 14, 2}));
    ASSERT_TRUE(S::ParseBoard(good).has_value());
    EXPECT_TRUE(S::ParseBoard(S::FormatBoard(S::sBoardText{})).has_value()); // an empty board, no entries

    auto withCell = [](int cell, int value) {
        S::sBoardText b = SolvedBoard({4, 14, 2});
        b.cells[cell] = value;
        return S::FormatBoard(b);
    };
    S::sBoardText unlisted = SolvedBoard({4, 14});
    unlisted.entries.push_back({S::PlacedId(2), 0.1f, 0.1f}); // piece 2 named, not on the board
    S::sBoardText twice = SolvedBoard({4, 14});
    twice.entries.push_back(twice.entries[0]);
    const struct {
        std::wstring text;
        const char* what;
    } bad[] = {
        {withCell(0, 100), "a cell naming window 100"},
        {withCell(0, 7), "a cell value 7"},
        {withCell(0, 104), "a loose window id"},
        {withCell(0, 137), "an id past the pieces"},
        {withCell(0, 109), "piece 4 with a cell too many"},
        {withCell(3 * 18, 0), "piece 4 with a cell too few"},
        {S::FormatBoard(unlisted), "an entry for a piece off the board"},
        {S::FormatBoard(twice), "an entry twice"},
        {good.substr(0, 100), "cut short in the cells"},
        {good.substr(0, good.rfind(L',')), "cut short in the last entry"},
        {good + L"x", "rubbish after the last entry"},
        {L"0|" + good, "217 cells"},
        {[&] { std::wstring t = good; t.replace(t.find(L"p109"), 4, L"p100"); return t; }(), "an entry naming 100"},
        {[&] { std::wstring t = good; t[t.find(L'.')] = L','; return t; }(), "a decimal comma"},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(S::ParseBoard(c.text).has_value()) << c.what;
}

// --- Entering ---

TEST_F(cScene62Test, AFreshProfileShowsPiecesFourAndFourteenOnTheBoardAndFifteenBesideIt)
{
    EnterScene();
    ExpectFreshLayout();
    // Piece 4 covers rows 3-7 of columns 0-4, piece 14 rows 5-9 of columns 15-17.
    EXPECT_EQ(Cell(3, 0), 109);
    EXPECT_EQ(Cell(7, 4), 109);
    EXPECT_EQ(Cell(5, 15), 129);
    EXPECT_EQ(Cell(9, 17), 129);
    EXPECT_EQ(Cell(2, 0), 0);
    EXPECT_TRUE(Text().empty());

    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, Step(S::kLeave));
    ASSERT_NE(Recorder().Last(EVT_SCENE_STATE_CHANGED), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_SCENE_STATE_CHANGED)->param, 14);
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_ENABLE));
    ASSERT_TRUE(Recorder().Saw(EVT_RESET_BUTTON));
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    EXPECT_TRUE(Profile().Get().GetSceneRecord(14).map_sceneDiscoveredInterests & 1);
    EXPECT_FALSE(Recorder().Saw(110088));

    Post(EVT_HINT_REQUEST);
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE_REDIRECT));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 14);
}

TEST_F(cScene62Test, ASolvedJigsawSendsThePlayerStraightBack)
{
    Profile().Bit(62, S::kBitSolved);
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(110088));
    EXPECT_FALSE(Profile().Get().GetSceneRecord(14).map_sceneDiscoveredInterests & 1);
}

// --- Dropping ---

TEST_F(cScene62Test, APieceDroppedOnFreeCellsSnapsToThemAndTheBoardIsKept)
{
    WithSounds();
    EnterScene();
    // Piece 16 (3 x 3) let go a little off the centre of rows 0-2, columns 6-8.
    Vec2 to = CentreAt(16, 0, 6);
    to.x += 0.01f;
    to.y -= 0.012f;
    Press(S::LooseId(16), S::kPieceTable[15].loose);
    EXPECT_TRUE(Playing(S::kSoundPickUp));
    EXPECT_FALSE(Enabled(S::LooseId(16)));
    EXPECT_FALSE(Visible(S::LooseId(16)));
    EXPECT_TRUE(Visible(S::PlacedId(16)));
    m_pointer.PointAt(to);
    Frame(kFrameStep);
    EXPECT_TRUE(Near(W(S::PlacedId(16))->GetCentre(), to)); // it follows the mouse
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_FALSE(m_scene.IsPieceHeld());
    EXPECT_FALSE(m_scene.IsDragging());
    EXPECT_EQ(CountCells(S::PlacedId(16)), 9);
    EXPECT_EQ(Cell(0, 6), S::PlacedId(16));
    EXPECT_EQ(Cell(2, 8), S::PlacedId(16));
    EXPECT_TRUE(Near(W(S::PlacedId(16))->GetCentre(), CentreAt(16, 0, 6), 0.0005f));
    EXPECT_TRUE(Enabled(S::PlacedId(16)));
    EXPECT_TRUE(Playing(S::kSoundPlaced));
    EXPECT_FALSE(Playing(S::kSoundFlyBack));
    // The text names the cells and the piece with its centre.
    const std::optional<S::sBoardText> saved = S::ParseBoard(Text());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->cells[6], S::PlacedId(16));
    ASSERT_EQ(saved->entries.size(), 3u); // 4, 14 and 16 in piece order
    EXPECT_EQ(saved->entries[2].id, S::PlacedId(16));
    EXPECT_NEAR(saved->entries[2].x, CentreAt(16, 0, 6).x, 1e-5f);
}

TEST_F(cScene62Test, APieceOfTheSameKindAlongAnEdgeFlashesAndTheDroppedOneFliesHome)
{
    WithSounds();
    EnterScene();
    DragLoose(2, CentreAt(2, 0, 5)); // piece 2 (kind 0) at row 0, column 5
    ASSERT_EQ(Cell(0, 5), S::PlacedId(2));
    const std::wstring kept = Text();
    const int flashes = Recorder().Count(Step(S::kFlash));
    Quiet();

    // Piece 10 (kind 0, 2 x 11) at columns 6-7 touches piece 2 along its left edge.
    DragLoose(10, CentreAt(10, 0, 6));
    EXPECT_TRUE(Playing(S::kSoundSameKind));
    EXPECT_EQ(Recorder().Count(Step(S::kFlash)), flashes + 2); // piece 2, then piece 10 itself
    EXPECT_EQ(CountCells(S::PlacedId(10)), 0);
    EXPECT_EQ(Text(), kept);
    EXPECT_FALSE(Playing(S::kSoundPlaced));
    // Piece 2's cells take no input while it flashes; its glow lights up over it.
    iGUIComponent* glow = W(S::PlacedGlowId(2));
    EXPECT_FALSE(Enabled(S::kFirstCell + 5));
    Run(0.3);
    EXPECT_GT(glow->GetAlpha(), 0.2f);
    EXPECT_TRUE(Near(glow->GetCentre(), CentreAt(2, 0, 5), 0.0005f));

    // 0.7 s after the drop piece 10 flies home with 135; the flash is over by then.
    EXPECT_FALSE(Playing(S::kSoundFlyBack));
    const double home = RunUntil(Step(S::kFlyHome), 1.0);
    EXPECT_NEAR(home, 0.4, 0.05);
    EXPECT_TRUE(Playing(S::kSoundFlyBack));
    EXPECT_TRUE(Moving(S::PlacedId(10)));
    Run(1.5);
    EXPECT_TRUE(Visible(S::LooseId(10)));
    EXPECT_TRUE(Enabled(S::LooseId(10)));
    EXPECT_FALSE(Visible(S::PlacedId(10)));
    EXPECT_FLOAT_EQ(glow->GetAlpha(), 0.0f);
    EXPECT_TRUE(Enabled(S::kFirstCell + 5));
    EXPECT_EQ(Text(), kept);
}

TEST_F(cScene62Test, TwoPiecesOfAKindMayMeetAtACorner)
{
    EnterScene();
    DragLoose(2, CentreAt(2, 0, 5));
    DragLoose(16, CentreAt(16, 1, 6)); // kind 0 too, diagonal to piece 2
    EXPECT_EQ(CountCells(S::PlacedId(16)), 9);
    EXPECT_FALSE(Recorder().Saw(Step(S::kFlyHome)));
}

TEST_F(cScene62Test, ADropHalfOffTheBoardSnapsInwardAndOneOnAnotherPieceFliesHome)
{
    WithSounds();
    EnterScene();
    // Piece 13 (6 x 2) let go over column 0: three columns stick out and are moved in.
    DragLoose(13, Off(CentreAt(13, 0, -3), 0.25f, 0.25f));
    EXPECT_EQ(Cell(0, 0), S::PlacedId(13));
    EXPECT_EQ(Cell(1, 5), S::PlacedId(13));
    EXPECT_EQ(CountCells(S::PlacedId(13)), 12);
    EXPECT_TRUE(Near(W(S::PlacedId(13))->GetCentre(), CentreAt(13, 0, 0), 0.0005f));
    // Piece 11 (5 x 2) over the bottom right corner, two columns and a row out.
    DragLoose(11, Off(CentreAt(11, 11, 15), 0.0f, -0.25f));
    EXPECT_EQ(Cell(10, 13), S::PlacedId(11));
    EXPECT_EQ(Cell(11, 17), S::PlacedId(11));

    // Piece 8 onto piece 4: it goes home with 135 and nothing of the board changes.
    const std::wstring before = Text();
    Quiet();
    DragLoose(8, CentreAt(8, 4, 1));
    EXPECT_EQ(CountCells(S::PlacedId(8)), 0);
    EXPECT_EQ(CountCells(S::PlacedId(4)), 25);
    EXPECT_TRUE(Playing(S::kSoundFlyBack));
    EXPECT_FALSE(Playing(S::kSoundPlaced));
    Run(1.5);
    EXPECT_TRUE(Enabled(S::LooseId(8)));
    EXPECT_EQ(Text(), before);
    // A drop beside the board takes no cells either.
    DragLoose(8, {0.6f, 0.0f});
    EXPECT_EQ(CountCells(S::PlacedId(8)), 0);
    Run(1.5);
    EXPECT_TRUE(Enabled(S::LooseId(8)));
}

TEST_F(cScene62Test, APieceCarriedBelowTheDropLimitIsLetGoWithTheButtonStillDown)
{
    WithSounds();
    EnterScene();
    const struct {
        Vec2 mouse;
        bool dropped;
    } cases[] = {
        {{0.0f, -0.42f}, false},  // above the limit in the middle
        {{0.0f, -0.44f}, true},   // below -0.4323
        {{-0.6f, -0.30f}, false}, // at the left side, above -0.3165
        {{-0.6f, -0.33f}, true},
        {{0.5f, -0.33f}, true},   // at the right side
    };
    for (const auto& c : cases) {
        Press(S::LooseId(17), S::kPieceTable[16].loose);
        ASSERT_TRUE(m_scene.IsPieceHeld());
        m_pointer.PointAt(c.mouse);
        Frame(kFrameStep);
        EXPECT_EQ(!m_scene.IsPieceHeld(), c.dropped) << c.mouse.x << " " << c.mouse.y;
        if (c.dropped) {
            EXPECT_TRUE(Playing(S::kSoundFlyBack));
            EXPECT_TRUE(Moving(S::PlacedId(17)));
        } else {
            Post(EVT_MOUSE_LEFT_UP);
        }
        Run(1.5);
        ASSERT_TRUE(Enabled(S::LooseId(17)));
    }
    EXPECT_TRUE(Text().empty());
}

TEST_F(cScene62Test, APlacedPieceIsTakenOffTheBoardAndCanBePutElsewhere)
{
    EnterScene();
    // Fixed piece 4 is taken like any other: held where it was pressed.
    const Vec2 at = CentreAt(4, 3, 0);
    const Vec2 pressed{at.x + 0.03f, at.y - 0.02f};
    PressCell(4, 3, pressed);
    ASSERT_TRUE(m_scene.IsPieceHeld());
    EXPECT_EQ(CountCells(S::PlacedId(4)), 0);
    m_pointer.PointAt({pressed.x + 0.1f, pressed.y});
    Frame(kFrameStep);
    EXPECT_TRUE(Near(W(S::PlacedId(4))->GetCentre(), {at.x + 0.1f, at.y}));
    Post(EVT_MOUSE_LEFT_UP);
    EXPECT_EQ(CountCells(S::PlacedId(4)), 25);
    EXPECT_EQ(Cell(3, 2), S::PlacedId(4));
    EXPECT_EQ(Cell(3, 1), 0);
    // An empty cell takes nothing.
    PressCell(0, 0, CentreAt(2, 0, 0));
    EXPECT_FALSE(m_scene.IsDragging());
}

// --- Glows ---

TEST_F(cScene62Test, TheGlowFollowsThePieceUnderTheMouse)
{
    EnterScene();
    iGUIComponent* cell = W(S::kFirstCell + 3 * 18 + 1); // piece 4
    Post(Step(S::kCellHover), cell, -1);
    EXPECT_EQ(m_scene.GetHighlightedGlow(), S::PlacedGlowId(4));
    EXPECT_TRUE(Recorder().Saw(EVT_CURSOR_HAND));
    Run(0.2);
    EXPECT_NEAR(W(S::PlacedGlowId(4))->GetAlpha(), 0.6f, 0.01f);
    Post(Step(S::kCellHover), W(S::kFirstCell + 6 * 18 + 16), -1); // piece 14
    Run(0.2);
    EXPECT_EQ(m_scene.GetHighlightedGlow(), S::PlacedGlowId(14));
    EXPECT_NEAR(W(S::PlacedGlowId(4))->GetAlpha(), 0.0f, 0.01f);
    Post(Step(S::kCellHover), W(S::kFirstCell), -1); // empty
    Run(0.2);
    EXPECT_EQ(m_scene.GetHighlightedGlow(), -1);
    EXPECT_NEAR(W(S::PlacedGlowId(14))->GetAlpha(), 0.0f, 0.01f);

    // Beside the board a loose piece lights up and goes dark again.
    Post(Step(S::kSideGlowOn), W(S::LooseId(9)), -1);
    Run(0.2);
    EXPECT_NEAR(W(S::LooseGlowId(9))->GetAlpha(), 0.6f, 0.01f);
    Post(Step(S::kSideGlowOff), W(S::LooseId(9)), -1);
    Run(0.2);
    EXPECT_NEAR(W(S::LooseGlowId(9))->GetAlpha(), 0.0f, 0.01f);
}

// --- Win, skip and reset ---

TEST_F(cScene62Test, TheLastPieceFillsTheBoardAndTheSceneSparklesBackToSceneFourteen)
{
    WithSounds();
    EnterScene();
    SolveByHand(12);
    EXPECT_FALSE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_FALSE(Bit(S::kBitSolved));
    DragLoose(12, S::kPieceTable[11].solved);
    EXPECT_TRUE(m_scene.IsBoardFull());
    EXPECT_TRUE(Playing(S::kSoundBoardFull));
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_FALSE(Profile().Get().GetSceneRecord(14).map_sceneDiscoveredInterests & 1);
    EXPECT_FALSE(Enabled(S::kFirstCell));
    EXPECT_FALSE(Enabled(S::kLastCell));
    EXPECT_FALSE(Enabled(S::LooseId(1)));
    EXPECT_FALSE(Enabled(S::PlacedId(12)));
    ASSERT_NE(W(S::kSparkle)->AsParticleEmitter(), nullptr);
    EXPECT_TRUE(W(S::kSparkle)->AsParticleEmitter()->IsStarted());
    // The board is kept full; the pieces, locked by the win, are no longer named.
    const std::optional<S::sBoardText> kept = S::ParseBoard(Text());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(std::count(kept->cells.begin(), kept->cells.end(), 0), 0);

    EXPECT_NEAR(RunUntil(Step(S::kStopSparkle), 3.0), 0.5, 0.05);
    EXPECT_FALSE(W(S::kSparkle)->AsParticleEmitter()->IsStarted());
    EXPECT_NEAR(RunUntil(110088, 3.0), 1.5, 0.05);
}

// The last drop wins at once, but a full board saved with the bit clear (an older save) and a
// won jigsaw whose text is the fresh layout both come back won: the bit set, scene 14's mark
// off, the board full and shut, the player sent back.
TEST_F(cScene62Test, AFullBoardSavedUnwonOrAWonJigsawWithAnyTextEntersWon)
{
    const struct {
        const char* name;
        bool won;
    } cases[] = {
        {"a full board saved unwon", false},
        {"won, the text the fresh layout", true},
    };
    const std::wstring solved = S::FormatBoard(SolvedBoard({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(m_scene.PuzzleLifecycle().GetSolvedLayoutText(), solved);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().Bit(62, S::kBitSolved, c.won);
        Text() = c.won ? std::wstring() : solved;
        for (int visit = 0; visit < 2; ++visit) {
            Recorder().Clear();
            EnterScene();
            EXPECT_TRUE(Bit(S::kBitSolved));
            EXPECT_TRUE(m_scene.IsBoardFull());
            EXPECT_FALSE(Profile().Get().GetSceneRecord(14).map_sceneDiscoveredInterests & 1);
            std::vector<iGUIComponent*> board;
            m_scene.PuzzleLifecycle().GetBoard(board);
            EXPECT_TRUE(std::none_of(board.begin(), board.end(), &cPuzzleLifecycle::TakesPress));
            EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
            Frame(kFrameStep);
            EXPECT_TRUE(Recorder().Saw(110088));
            LeaveScene();
        }
    }
}

TEST_F(cScene62Test, TheSkipSetsTheBitAtOnceAndWinsWhenThePiecesHaveFlownIn)
{
    WithSounds();
    EnterScene();
    DragLoose(2, CentreAt(2, 0, 5)); // a piece in a wrong place
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_FALSE(Profile().Get().GetSceneRecord(14).map_sceneDiscoveredInterests & 1);
    EXPECT_FALSE(Enabled(S::kFirstCell));
    for (int k = 1; k <= S::kPieces; ++k) {
        EXPECT_FALSE(Visible(S::LooseId(k))) << k;
        EXPECT_TRUE(Visible(S::PlacedId(k))) << k;
        EXPECT_TRUE(Moving(S::PlacedId(k))) << k;
    }
    EXPECT_FALSE(Playing(S::kSoundBoardFull));
    EXPECT_NEAR(RunUntil(Step(S::kWin), 2.0), 1.2, 0.05);
    EXPECT_TRUE(Playing(S::kSoundBoardFull));
    for (int k = 1; k <= S::kPieces; ++k)
        EXPECT_TRUE(Near(W(S::PlacedId(k))->GetCentre(), S::kPieceTable[k - 1].solved, 0.0005f)) << k;
    EXPECT_NEAR(RunUntil(110088, 3.0), 2.0, 0.05);
}

TEST_F(cScene62Test, ASkipWhileAPieceFliesHomeLeavesItOnTheBoard)
{
    EnterScene();
    DragLoose(8, CentreAt(8, 4, 1)); // onto piece 4: on its way home
    Post(EVT_PUZZLE_SKIPPED);
    Run(3.0);
    EXPECT_TRUE(Visible(S::PlacedId(8)));
    EXPECT_FALSE(Visible(S::LooseId(8)));
    EXPECT_TRUE(Near(W(S::PlacedId(8))->GetCentre(), S::kPieceTable[7].solved, 0.0005f));
}

TEST_F(cScene62Test, TheResetEmptiesTheTextAndTheNextVisitShowsTheFreshLayout)
{
    EnterScene();
    DragLoose(2, CentreAt(2, 0, 5));
    PressCell(3, 0, CentreAt(4, 3, 0)); // piece 4 off the board and home beside it
    m_pointer.PointAt({0.6f, 0.1f});
    Frame(kFrameStep);
    Post(EVT_MOUSE_LEFT_UP);
    Run(2.0);
    ASSERT_TRUE(Enabled(S::LooseId(4)));
    ASSERT_FALSE(Text().empty());

    // Refused while a piece still moves.
    DragLoose(3, {0.6f, -0.1f});
    Post(EVT_PUZZLE_RESET);
    EXPECT_EQ(Cell(0, 5), S::PlacedId(2));
    Run(2.0);

    Post(EVT_PUZZLE_RESET);
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(CountCells(0), S::kCells);
    EXPECT_TRUE(Visible(S::PlacedId(4)));
    EXPECT_FALSE(Visible(S::LooseId(4)));
    EXPECT_FALSE(Enabled(S::LooseId(4)));
    Run(2.0);
    EXPECT_EQ(CountCells(S::PlacedId(4)), 25);
    EXPECT_EQ(CountCells(S::PlacedId(14)), 15);
    EXPECT_TRUE(Enabled(S::LooseId(2)));
    EXPECT_TRUE(Text().empty());

    LeaveScene();
    EnterScene();
    ExpectFreshLayout();
}

// A second reset between the end of a fixed piece's flight back and its snap, which waits for the
// next frame, puts the piece in place first: it is not snapped twice and sent beside the board.
TEST_F(cScene62Test, ASecondResetBeforeAFixedPieceSnapsKeepsTheFreshLayout)
{
    EnterScene();
    PressCell(3, 0, CentreAt(4, 3, 0)); // piece 4 off the board and home beside it
    m_pointer.PointAt({0.6f, 0.1f});
    Frame(kFrameStep);
    Post(EVT_MOUSE_LEFT_UP);
    Run(2.0);
    ASSERT_TRUE(Enabled(S::LooseId(4)));

    const int snaps = Recorder().Count(Step(S::kSnapNextFrame));
    Post(EVT_PUZZLE_RESET);
    ASSERT_GE(RunUntilTrue([&] { return Recorder().Count(Step(S::kSnapNextFrame)) == snaps + 2; }, 3.0), 0.0);
    ASSERT_FALSE(Moving(S::PlacedId(4)));
    ASSERT_TRUE(cEventQueue::Instance().IsPending(Step(S::kSnap)));
    Post(EVT_PUZZLE_RESET);
    Run(2.0);
    ExpectFreshLayout();
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(m_scene.PuzzleLifecycle().GetSavedLayoutText(), m_scene.PuzzleLifecycle().GetStartLayoutText());
    EXPECT_FALSE(m_scene.PuzzleLifecycle().IsAnyRunning());
}

// --- The record between visits ---

TEST_F(cScene62Test, ASecondVisitShowsTheBoardOfTheRecordEvenUnderADecimalComma)
{
    const CommaLocale comma;
    EnterScene();
    DragLoose(2, CentreAt(2, 0, 5));
    DragLoose(12, S::kPieceTable[11].solved);
    PressCell(5, 16, CentreAt(14, 5, 15)); // piece 14 off the board, home
    m_pointer.PointAt({0.6f, 0.1f});
    Frame(kFrameStep);
    Post(EVT_MOUSE_LEFT_UP);
    Run(2.0);
    // Taken off and let go beside the board, piece 14 is kept only by the next drop.
    DragLoose(16, CentreAt(16, 9, 11));
    const std::wstring saved = Text();
    // A decimal point in every number, the comma only between x and y.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), L','), 4);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), L'.'), 8);
    LeaveScene();

    EnterScene();
    EXPECT_EQ(Text(), saved);
    EXPECT_EQ(Cell(0, 5), S::PlacedId(2));
    EXPECT_EQ(CountCells(S::PlacedId(12)), 42);
    EXPECT_EQ(CountCells(S::PlacedId(4)), 25);
    EXPECT_EQ(CountCells(S::PlacedId(14)), 0);
    for (int k : {2, 4, 12, 16}) {
        EXPECT_TRUE(Visible(S::PlacedId(k))) << k;
        EXPECT_TRUE(Enabled(S::PlacedId(k))) << k;
        EXPECT_FALSE(Enabled(S::LooseId(k))) << k;
    }
    EXPECT_TRUE(Near(W(S::PlacedId(12))->GetCentre(), S::kPieceTable[11].solved, 0.0005f));
    EXPECT_TRUE(Visible(S::LooseId(14)));
    EXPECT_TRUE(Enabled(S::LooseId(14)));
    EXPECT_FALSE(Visible(S::PlacedId(14)));
    // A drop on this visit keeps the pieces of the last one.
    DragLoose(17, CentreAt(17, 11, 0));
    const std::optional<S::sBoardText> again = S::ParseBoard(Text());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->entries.size(), 5u);
}

TEST_F(cScene62Test, ATextThatIsNoBoardGivesTheFreshLayout)
{
    S::sBoardText b = SolvedBoard({4, 14, 2});
    b.cells[0] = 7;
    for (const std::wstring& text : {S::FormatBoard(b), std::wstring(L"p100c0.1,0.1"), std::wstring(L"garbage")}) {
        Text() = text;
        EnterScene();
        ExpectFreshLayout();
        LeaveScene();
    }
}

// --- Leaving ---

TEST_F(cScene62Test, ReleaseLeavesNothingOfTheScenePending)
{
    WithSounds();
    EnterScene();
    // A clash flashing, a piece carried and the dust drifting when the player leaves.
    DragLoose(2, CentreAt(2, 0, 5));
    DragLoose(10, CentreAt(10, 0, 6));
    Press(S::LooseId(9), S::kPieceTable[8].loose);
    Post(EVT_PUZZLE_RESET); // refused: a piece is moving
    ASSERT_TRUE(cEventQueue::Instance().IsPending(Step(S::kFlyHome)));
    ASSERT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK));
    // A callback of another cartridge, pending across the scene's leaving.
    struct Foreign : CallbackTarget {
        void OnCallback(int) override {}
    } foreign;
    foreign.Schedule(1, 5.0f);
    LeaveScene();

    Frame(kFrameStep); // cancelled events go at the next update
    EXPECT_TRUE(NothingOfTheScenePending());
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "another cartridge's callback lives on";
    foreign.CancelAllCallbacks();
    Frame(kFrameStep);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(EVT_CALLBACK)) << "the dust's relaunches are gone";
    EXPECT_EQ(Gui().FindGroup(kGroup), nullptr);
    EXPECT_EQ(m_scene.GetGrid(), nullptr);
    EXPECT_EQ(m_scene.GetVisitObjectCount(), 0);
    EXPECT_EQ(m_scene.GetBuilderCount(), 0);
    EXPECT_FALSE(m_scene.IsPieceHeld());
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 6);
    // Frames after leaving touch nothing of the gone windows.
    Run(1.0);
}

} // namespace
