/*
 * Plays the scene 98 puzzle from outside, with clicks, posted events and simulated time, and reads
 * the result from the event recorder, the board and the saved profile. Two clicks on neighbouring
 * pieces start a swap; about 0.3 seconds later its test either removes runs, which feeds the six
 * colour meters, or reports a miss, which costs energy. Six full meters lead to the win and then
 * to scene 91, while spent energy leads to a restart. The recorder and the profile outlive a
 * visit, so tests clear the recorder before the act they measure and reset the solved bit when
 * they enter again unsolved.
 */
#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "game/scenes/scene98/cScene98.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <set>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene98;
using Board = cScene98::Board;
constexpr int kGuid = S::kGuid;
constexpr int kGotoScene91 = 107715;

// Colours (c + 2r) % 6: no two alike side by side or one above the other, so no runs.
int Background(int col, int row)
{
    // A step right adds 1 and a step down adds 2, neither a multiple of 6, so neighbours differ.
    // Cell (5,5) gives 15 % 6 = 3 and (5,6) below it gives 17 % 6 = 5.
    return (col + 2 * row) % 6;
}

// Fixture for the whole puzzle. Its void helpers use ASSERT macros, and a failed one returns from
// the helper alone, so the calling test goes on after it.
class cScene98Test : public DataDrivenSceneTest<cScene98> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene98>::SetUp();
        InstallGameParts(0);
        ASSERT_GT(WriteSceneFiles(), 0);
        WriteManifestFiles("data/Common/");
    }
    void TearDown() override
    {
        // The seed source is set through a free function and not on the fixture, so it has to be
        // taken out here or a later test would be dealt this test's board.
        plat::SetClockSeedSource(nullptr);
        DataDrivenSceneTest<cScene98>::TearDown();
    }
    // The board's seed, as the clock would give it.
    static void GiveSeed(unsigned seed)
    {
        // The seed is captured by value because the source is called later, after this function
        // has returned.
        plat::SetClockSeedSource([seed] { return seed; });
    }
    // Lists the piece colours row by row and skips cells without a piece. Two deals compare equal
    // only if every piece has the same colour in the same place, and the size is the number of
    // pieces.
    std::vector<int> Colours()
    {
        std::vector<int> out;
        for (int row = 0; row < Board::kRows; ++row)
            for (int col = 0; col < Board::kCols; ++col)
                if (S::Piece* p = At(col, row))
                    out.push_back(p->colour);
        return out;
    }

    Board& B() { return m_scene.GetBoard(); }
    S::Piece* At(int col, int row) { return B().PieceAt(col, row); }
    // Enters and lets the new board come to rest.
    void EnterStill()
    {
        // Meant for an unsolved puzzle: a solved one keeps its board locked, so the check below
        // would fail. Tests of a solved record call EnterScene themselves.
        EnterScene();
        Run(0.1);
        ASSERT_FALSE(B().IsLocked());
    }
    // The background colours, then the cells given as {col, row, colour}.
    void Paint(const std::vector<std::array<int, 3>>& cells = {})
    {
        // Every piece is recoloured first, so nothing of the random deal is left to form a run by
        // chance. Painting only sets colours: a run painted here stays until a swap or a settle
        // tests it.
        for (int col = 0; col < Board::kCols; ++col)
            for (int row = 0; row < Board::kRows; ++row)
                if (S::Piece* p = At(col, row))
                    p->SetColour(Background(col, row));
        for (const auto& [col, row, colour] : cells) {
            // A cell that is not playable has no piece, so a wrong coordinate in a test's table
            // stops here with its column and row.
            S::Piece* p = At(col, row);
            ASSERT_NE(p, nullptr) << col << "," << row;
            p->SetColour(colour);
        }
    }
    void ClickPiece(int col, int row)
    {
        // The piece is looked up at the moment of the click, so after a swap the same coordinates
        // click whichever piece now stands there.
        S::Piece* p = At(col, row);
        ASSERT_NE(p, nullptr) << col << "," << row;
        Click(kGuid, p->mainId);
    }
    void Swap(int col, int row, int col2, int row2)
    {
        // The order of the cells matters: the first is the selected piece, and with equal colours
        // it is the only one tested. The cells must be neighbours, or the second click just drops
        // the selection.
        ClickPiece(col, row);
        ClickPiece(col2, row2);
        Run(0.31); // the swap test
    }
    int Count(int id) { return Recorder().Count(id); }
    // Collects the colour carried by each removal event. A multiset ignores the order of removal
    // but keeps the number, so three 2s differ from four.
    std::multiset<int> RemovedColours()
    {
        std::multiset<int> out;
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == S::kPieceRemoved)
                out.insert(e.param);
        return out;
    }
    // Reads bit 0 of scene 91's discovered interests: set while this puzzle is open, cleared once
    // it is won.
    bool Interest91() { return Profile().Get().GetSceneRecord(91).map_sceneDiscoveredInterests & 1; }
    // Takes the screen's origin as the probe: input counts as locked when no input rectangle
    // contains that point.
    bool InputLocked() { return !Gui().IsPointInInputRects(0.0f, 0.0f); }
    // Posts the miss event directly, without a swap, so energy and penalty can be tested while the
    // pieces keep their places.
    void Miss()
    {
        Post(S::kNoRun);
        Frame(kFrameStep);
    }
    // 17 removals of each colour, all within one frame.
    void FillAllMeters()
    {
        // A removal adds 0.06 to its colour's meter: 16 give 0.96, still short of full, and the
        // 17th would pass 1. No frame runs inside the loops, so all six meters fill before time
        // moves on.
        for (int n = 0; n < 17; ++n)
            for (int colour = 0; colour < S::kColours; ++colour)
                Post(S::kPieceRemoved, nullptr, colour);
    }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    // Both pictures on the piece's cell point.
    static bool AtRest(const S::Piece* p)
    {
        // The piece's own column and row say where it belongs. A piece still sliding or falling
        // has its new cell already but not yet the position, which is what this tells apart.
        const Vec2 at = Board::CellPoint(p->col, p->row);
        for (const iGUIComponent* c : {p->main, p->glow}) {
            const Vec2* pos = c->GetPosition();
            if (std::fabs(pos->x - at.x) > 1e-5f || std::fabs(pos->y - at.y) > 1e-5f)
                return false;
        }
        return true;
    }
    // What the puzzle lifecycle calls the board.
    std::vector<iGUIComponent*> BoardPictures()
    {
        // The lifecycle fills the list with main pictures only, one for each piece, so a full
        // board gives 52 and the glows are not among them.
        std::vector<iGUIComponent*> out;
        m_scene.PuzzleLifecycle().GetBoard(out);
        return out;
    }
};

TEST_F(cScene98Test, EverySeededBoardFillsOnlyPlayableCellsWithoutEqualNeighbours)
{
    // Several fixed seeds check the deal on different boards while keeping a failure repeatable;
    // the trace names the seed that failed.
    for (unsigned seed : {1u, 7u, 42u, 1234u, 98765u}) {
        SCOPED_TRACE(seed);
        GiveSeed(seed);
        EnterScene();
        int pieces = 0;
        for (int col = 0; col < Board::kCols; ++col)
            for (int row = 0; row < Board::kRows; ++row) {
                S::Piece* p = At(col, row);
                ASSERT_EQ(p != nullptr, Board::IsPlayable(col, row)) << col << "," << row;
                if (!p)
                    continue;
                ++pieces;
                // Slots are numbered along rows of 12, so (4,6) is slot 4 + 12 * 6 = 76. The
                // piece's id, event tag and user flags all derive from this number.
                const int index = col + 12 * row;
                EXPECT_EQ(p->mainId, Board::kFirstId + index);
                EXPECT_EQ(p->main->GetEventTag(), index) << "the slot, not a pointer";
                EXPECT_EQ(p->main->GetUserFlags(), index);
                EXPECT_EQ(p->main->GetClickEvent(0, 0), S::kPieceClick);
                EXPECT_EQ(p->glow->GetId(), p->mainId + 200);
                // Looking right and down is enough, as each pair is met once from its left or
                // upper piece. At the edge this asks for a cell outside the board, so PieceAt has
                // to answer null there.
                if (S::Piece* right = At(col + 1, row)) {
                    EXPECT_NE(p->colour, right->colour) << col << "," << row;
                }
                if (S::Piece* below = At(col, row + 1)) {
                    EXPECT_NE(p->colour, below->colour) << col << "," << row;
                }
            }
        EXPECT_EQ(pieces, 52);
        EXPECT_FALSE(B().IsLocked()) << "a new board has no run, so it is still at once";
        LeaveScene();
        Frame(kFrameStep);
    }
}

// The board is dealt from its seed alone, so a given seed deals it again whatever the game drew
// before; a new seed deals another.
TEST_F(cScene98Test, TheBoardIsDealtFromItsSeedAlone)
{
    GiveSeed(7);
    // The general generator is put in one state for the first deal and in another, 17 draws
    // further on, for the second. A deal that drew from it would differ between the two visits.
    plat::SeedRandom(1);
    EnterScene();
    const std::vector<int> dealt = Colours();
    ASSERT_EQ(dealt.size(), 52u);
    LeaveScene();
    Frame(kFrameStep);

    plat::SeedRandom(12345);
    for (int i = 0; i < 17; ++i)
        plat::Rand15();
    EnterScene();
    EXPECT_EQ(Colours(), dealt);
    LeaveScene();
    Frame(kFrameStep);

    GiveSeed(8);
    EnterScene();
    EXPECT_NE(Colours(), dealt);
}

// One swap on a painted board: the cells laid over the background, the piece clicked first, its
// neighbour clicked second, and the colours that must go. An empty set of colours means the swap
// is a miss.
struct sRunCase {
    const char* name;
    std::vector<std::array<int, 3>> paint;
    int col, row, col2, row2;
    std::multiset<int> removed;
};

TEST_F(cScene98Test, ASwapRemovesTheRunsItMakesAndASwapWithoutOneIsAMiss)
{
    OpenSound();
    // Background colours: row 6 (columns 3-8) 3 4 5 0 1 2, row 5 (columns 2, 3, 5, 6, 8, 9)
    // 0 1 3 4 0 1, row 4 (columns 5, 6) 1 2, row 3 (columns 4-7) 4 5 0 1.
    const sRunCase cases[] = {
        {"three in a line", {{6, 6, 3}, {7, 6, 3}}, 5, 5, 5, 6, {3, 3, 3}},
        {"four in a line", {{5, 5, 0}, {4, 6, 0}, {7, 6, 0}}, 5, 5, 5, 6, {0, 0, 0, 0}},
        {"five in a line", {{5, 5, 1}, {3, 6, 1}, {4, 6, 1}, {6, 6, 1}}, 5, 5, 5, 6, {1, 1, 1, 1, 1}},
        {"a run through each swapped piece", {{3, 6, 5}, {4, 6, 5}, {5, 6, 2}, {6, 6, 5}, {7, 6, 2}}, 5, 6, 6, 6,
         {2, 2, 2, 5, 5, 5}},
        {"a run down a column", {{6, 3, 3}, {6, 4, 3}}, 5, 5, 6, 5, {3, 3, 3}},
        // The swapped piece at the corner of an L: its row is one run, the column another.
        {"an L is two runs", {{6, 5, 2}, {5, 6, 2}, {7, 6, 2}}, 5, 6, 6, 6, {2, 2, 2}},
        {"no run", {}, 4, 6, 5, 6, {}},
    };
    // In the first case the 3 at (5,5) moves down to (5,6) and joins the painted 3s at (6,6) and
    // (7,6). Beside them stand a 4 at (4,6) and a 2 at (8,6), so exactly three go.
    for (const sRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnterStill();
        Paint(c.paint);
        // The pointers are kept across the swap: a piece keeps its identity and only its column
        // and row change, which the checks after the test rely on.
        S::Piece* a = At(c.col, c.row);
        S::Piece* b = At(c.col2, c.row2);
        Recorder().Clear();
        ClickPiece(c.col, c.row);
        EXPECT_TRUE(Playing(S::kSoundSelect));
        ClickPiece(c.col2, c.row2);
        EXPECT_TRUE(Playing(S::kSoundSwap));
        EXPECT_FALSE(a->main->IsEnabled());
        Run(0.31);
        EXPECT_EQ(Count(S::kSwapTest), 1);
        // Column and row are packed into one number, so (5,6) reads 56 and a single comparison
        // covers both.
        EXPECT_EQ(a->col * 10 + a->row, c.col2 * 10 + c.row2) << "the two pieces change places either way";
        EXPECT_EQ(b->col * 10 + b->row, c.col * 10 + c.row);
        EXPECT_EQ(RemovedColours(), c.removed);
        EXPECT_EQ(Playing(S::kSoundRun), !c.removed.empty());
        EXPECT_EQ(Playing(S::kSoundNoRun), c.removed.empty());
        EXPECT_EQ(Count(S::kNoRun), c.removed.empty() ? 1 : 0);
        EXPECT_TRUE(B().IsLocked()) << "moving, or the first miss's penalty";
        // The 2 that lands on (6,6) completes row 6, columns 6 to 8, and column 6, rows 4 to 6.
        // Only the row's three are removed; with the corner gone the column has two left, and
        // these must still be there.
        if (std::string(c.name) == "an L is two runs") {
            EXPECT_EQ(At(6, 4)->colour, 2);
            EXPECT_EQ(At(6, 5)->colour, 2);
        }
        // The limit is generous because a removal is followed by falling and refilling, which may
        // make further runs. Zero is accepted, for a board that is already still.
        EXPECT_GE(RunUntilTrue([&] { return !B().IsLocked(); }, 10.0), 0.0);
        // After a miss the first piece is back in play and must take clicks again. After a run
        // nothing is asked of it, since it may be one of the pieces removed.
        EXPECT_TRUE(a->main->IsEnabled() || !c.removed.empty());
        // However long the cascade was, every playable cell holds a piece again and no other cell
        // does.
        for (int col = 0; col < Board::kCols; ++col)
            for (int row = 0; row < Board::kRows; ++row)
                EXPECT_EQ(At(col, row) != nullptr, Board::IsPlayable(col, row)) << col << "," << row;
        LeaveScene();
        Frame(kFrameStep);
    }
}

TEST_F(cScene98Test, ASameColourSwapTestsTheFirstPieceOnly)
{
    EnterStill();
    // (5,5) and (5,6) are both 2, and so are (4,6) and (6,6): the run lies along row 6.
    Paint({{5, 5, 2}, {5, 6, 2}, {4, 6, 2}, {6, 6, 2}});
    Recorder().Clear();
    // The first piece goes up, where no run is; the second, untested, lands in the row.
    Swap(5, 6, 5, 5);
    // Row 6 holds 2s in columns 4 to 6 all along, yet nothing goes: the first piece is now at
    // (5,5), where its column has only two 2s, (5,5) and (5,6).
    EXPECT_TRUE(RemovedColours().empty());
    EXPECT_EQ(Count(S::kNoRun), 1);
    // This first miss brings a penalty, and the board must be unlocked again before the next two
    // clicks can count.
    EXPECT_GE(RunUntilTrue([&] { return !B().IsLocked(); }, 3.0), 0.0);

    Recorder().Clear();
    // The same two cells in the other order: now the first piece lands on (5,6), in the middle of
    // the three, and the run is found.
    Swap(5, 5, 5, 6);
    EXPECT_EQ(RemovedColours(), (std::multiset<int>{2, 2, 2}));
}

TEST_F(cScene98Test, PiecesRestingOnOthersAreTestedAndTheCascadeEndsStill)
{
    EnterStill();
    Paint({{5, 4, 0}, {5, 5, 0}, {5, 6, 0}});
    Recorder().Clear();
    // The settle event is posted by hand, so the run is found without any swap. The 0 at (6,6)
    // stays, because along the row it makes only two with (5,6).
    Post(S::kSettle);
    Frame(kFrameStep);
    EXPECT_EQ(RemovedColours(), (std::multiset<int>{0, 0, 0}));
    EXPECT_TRUE(B().IsLocked());
    // Each removed piece takes the lowest free sparkle slot: three removals use slots 0 to 2 and
    // leave slot 3 free. The slots are given back about 0.3 seconds later.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(B().IsSparkleUsed(slot)) << slot;
        EXPECT_TRUE(B().Sparkle(slot)->IsVisible());
        EXPECT_TRUE(B().Sparkle(slot)->IsStarted());
    }
    EXPECT_FALSE(B().IsSparkleUsed(3));
    EXPECT_EQ(B().Sparkle(0)->GetId(), S::kFirstSparkle);
    Run(0.32);
    EXPECT_FALSE(B().IsSparkleUsed(0));
    EXPECT_FALSE(B().Sparkle(0)->IsStarted());
    EXPECT_GE(RunUntilTrue([&] { return !B().IsLocked(); }, 10.0), 0.0);
    // The removed pieces wait in their column's recycle count until they return from above, so
    // zero here together with a full column means none was lost.
    EXPECT_EQ(B().RecycleCount(5), 0);
    for (int row = 0; row < Board::kRows; ++row)
        if (Board::IsPlayable(5, row)) {
            EXPECT_NE(At(5, row), nullptr) << row;
        }
}

TEST_F(cScene98Test, ClickingAFarPieceClearsTheSelectionWithTheFirstSound)
{
    OpenSound();
    EnterStill();
    ClickPiece(3, 6);
    ASSERT_EQ(B().First(), At(3, 6));
    EXPECT_TRUE(At(3, 6)->selected);
    // The sound of the first click is stopped, so hearing it after the second click proves that it
    // was started again.
    cSoundEngine::Instance().StopSfx(S::kSoundSelect, 0.0f);
    ClickPiece(8, 6);
    EXPECT_EQ(B().First(), nullptr);
    EXPECT_FALSE(At(3, 6)->selected);
    EXPECT_TRUE(Playing(S::kSoundSelect));
    EXPECT_FALSE(Recorder().Saw(S::kSwap));
}

TEST_F(cScene98Test, AMissCostsAnEleventhWithThePenaltyOnTheFirstAndEveryFifthAndNoneLeftEndsTheGame)
{
    OpenSound();
    EnterStill();
    std::vector<int> penalties;
    for (int miss = 1; miss <= 10; ++miss) {
        Miss();
        if (m_scene.IsActionRunning(S::kActionPenalty)) {
            penalties.push_back(miss);
            EXPECT_TRUE(B().IsLocked());
            EXPECT_TRUE(Playing(S::kSoundPenalty));
            // The next miss waits until the penalty is over, so each pass of the loop begins with
            // an unlocked board.
            RunUntilTrue([&] { return !B().IsLocked(); }, 3.0);
            EXPECT_FALSE(B().IsLocked()) << "the data's 16020 ends the penalty";
        }
        EXPECT_NEAR(m_scene.GetEnergy(), 1.0f - miss / 11.0f, 1e-5f) << miss;
    }
    EXPECT_EQ(penalties, (std::vector<int>{1, 6}));
    iGUIComponent* bar = Find(kGuid, S::kEnergyBar);
    // The bar is cropped rather than squeezed: after ten misses it is 256 / 11, about 23 pixels
    // wide, and its texture coordinate ends at the same 1 / 11.
    EXPECT_NEAR(bar->GetSize()->x, pixelSizeToWorldF(256.0f / 11.0f, 0.0f).x, 1e-4f);
    EXPECT_NEAR(bar->GetCornerUV(3)->x, 1.0f / 11.0f, 1e-5f);

    Recorder().Clear();
    Miss();
    // This comparison is exact, unlike those before it: eleven subtractions of 1 / 11 may leave a
    // rounding remainder, and that must not pass for energy still left.
    EXPECT_EQ(m_scene.GetEnergy(), 0.0f);
    EXPECT_EQ(Count(S::kGameOver), 1);
    EXPECT_TRUE(InputLocked());
    EXPECT_TRUE(B().IsLocked());
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionGameOver));

    // The data restarts: fresh meters a step below empty, full energy, a new board, input back.
    EXPECT_GT(RunUntil(S::kInputBack, 5.0), 0.0);
    Frame(kFrameStep);
    EXPECT_TRUE(Recorder().Saw(S::kRestart));
    EXPECT_FALSE(InputLocked());
    EXPECT_FALSE(B().IsLocked());
    EXPECT_EQ(m_scene.GetEnergy(), 1.0f);
    for (int colour = 0; colour < S::kColours; ++colour)
        EXPECT_FLOAT_EQ(m_scene.GetMeter(colour).level, -0.06f);
    EXPECT_FALSE(Bit(S::kBitSolved));

    // The first gain after the restart leaves the meter at 0.
    Post(S::kPieceRemoved, nullptr, 2);
    // One gain of 0.06 is used up in getting from -0.06 to 0, so after a restart a meter needs 18
    // pieces where it needed 17 at first.
    EXPECT_FLOAT_EQ(m_scene.GetMeter(2).level, 0.0f);
}

TEST_F(cScene98Test, AResetCostsFourEleventhsAndIsIgnoredWhileTheBoardIsLocked)
{
    EnterStill();
    Recorder().Clear();
    Post(EVT_PUZZLE_RESET);
    Frame(kFrameStep);
    EXPECT_NEAR(m_scene.GetEnergy(), 1.0f - 4.0f / 11.0f, 1e-5f);
    EXPECT_TRUE(B().IsLocked());
    // The reset lowers the energy through one miss event but leaves the miss counter at 0, so it
    // does not shift the rhythm of the penalties.
    EXPECT_EQ(B().MissCounter(), 0);
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionPenalty));

    Post(EVT_PUZZLE_RESET); // during the penalty
    Frame(kFrameStep);
    EXPECT_NEAR(m_scene.GetEnergy(), 1.0f - 4.0f / 11.0f, 1e-5f);
    EXPECT_EQ(Count(S::kMiss), 1);
}

TEST_F(cScene98Test, SeventeenPiecesFillAMeterAndItsTrailShinesAfterItFlashes)
{
    EnterStill();
    // A reference to the live meter, so the checks below see each gain without asking for it
    // again.
    const S::Meter& m = m_scene.GetMeter(3);
    const float fullWidth = pixelSizeToWorld(110, 0).x;
    Recorder().Clear();
    for (int n = 1; n <= 16; ++n)
        Post(S::kPieceRemoved, nullptr, 3);
    EXPECT_NEAR(m.level, 0.96f, 1e-5f);
    EXPECT_NEAR(m.Fill()->GetSize()->x, 0.96f * fullWidth, 1e-5f);
    EXPECT_NEAR(m_scene.GetEnergy(), 1.0f, 1e-6f) << "held at full";
    EXPECT_FALSE(Recorder().Saw(S::kMeterFull));
    Post(S::kPieceRemoved, nullptr, 3);
    EXPECT_TRUE(m.IsFull());
    EXPECT_EQ(Count(S::kMeterFull), 1);
    Post(S::kPieceRemoved, nullptr, 3);
    // 18 pieces were posted but only 17 trails started: the last one met a full meter.
    EXPECT_EQ(Count(S::kGainTrail), 17) << "a full meter gains nothing";

    EXPECT_GT(RunUntil(S::kMeterTrail, 1.0), 0.5);
    EXPECT_TRUE(B().Trail(3)->IsStarted());
    EXPECT_GT(RunUntil(S::kMeterFadeOut, 1.5), 0.9);
    EXPECT_FALSE(B().Trail(3)->IsStarted());
    // One frame passes before the recorder is cleared, so a flash from the frame of the fade
    // itself is not counted against the silence that follows.
    Frame(kFrameStep);
    Recorder().Clear();
    Run(1.2);
    EXPECT_FALSE(Recorder().Saw(S::kFullFlash)) << "the flash stops with the fade";
    EXPECT_FALSE(Recorder().Saw(S::kWon));
}

TEST_F(cScene98Test, SixFullMetersWinOnceEvenFillingTogetherAndLeadBackTo91)
{
    EnterStill();
    EXPECT_TRUE(Interest91());
    Recorder().Clear();
    FillAllMeters();
    const double won = RunUntil(S::kWon, 5.0);
    ASSERT_GT(won, 0.0);
    EXPECT_TRUE(Bit(S::kBitAllFull));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(InputLocked());
    EXPECT_TRUE(B().IsLocked());
    // The way out is timed in two parts: 2 seconds from the win to the end event, then 1 more to
    // the change of scene.
    const double end = RunUntil(S::kEnd, 3.0);
    EXPECT_NEAR(end, 2.0, 0.05);
    EXPECT_FALSE(Interest91());
    EXPECT_TRUE(Find(kGuid, S::kWinGlow)->IsVisible());
    EXPECT_NEAR(RunUntil(kGotoScene91, 2.0), 1.0, 0.05);
    EXPECT_FALSE(InputLocked()) << "16028 gave the input back a frame before";
    // All six meters filled in the same frame, so the test goes on for 3 seconds after leaving to
    // catch a second win or a second change of scene.
    Run(3.0);
    EXPECT_EQ(Count(S::kWon), 1);
    EXPECT_EQ(Count(kGotoScene91), 1);
    EXPECT_TRUE(S::IsSolved());
}

// The win follows the full set by seconds of flashes and trails: a leave at any moment between
// the removal that fills the last meter and the win wins there and then, and the next visit
// finds the puzzle solved, its board locked, with no second win.
TEST_F(cScene98Test, LeftBetweenTheFullSetAndItsWinThePuzzleIsWon)
{
    const struct {
        const char* name;
        bool waitForTheSet;
    } cases[] = {
        {"the frame the last meter fills", false},
        {"the second before the win", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has won the puzzle in the profile, so both bits are cleared to enter it
        // open again.
        Profile().Bit(98, S::kBitSolved, false).Bit(98, S::kBitAllFull, false);
        EnterStill();
        FillAllMeters();
        if (c.waitForTheSet) {
            ASSERT_GE(RunUntilTrue([&] { return Bit(S::kBitAllFull); }, 4.0), 0.0);
        }
        // The win must not have come yet, or the check after leaving would prove nothing about the
        // leave.
        ASSERT_FALSE(Bit(S::kBitSolved));
        LeaveScene();
        Frame(kFrameStep);
        EXPECT_TRUE(Bit(S::kBitSolved));
        EXPECT_FALSE(Interest91());
        EXPECT_TRUE(NothingOfTheScenePending(16000, 16029));

        // Clearing here leaves out whatever the leave itself recorded, so the count of wins below
        // belongs to the second visit.
        Recorder().Clear();
        EnterScene();
        Run(0.1);
        EXPECT_TRUE(B().IsLocked());
        Run(3.0);
        EXPECT_EQ(Count(S::kWon), 0);
        EXPECT_FALSE(Interest91());
        LeaveScene();
    }
}

TEST_F(cScene98Test, TheSkipWinsAtOnce)
{
    EnterStill();
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    // No frame runs between the post and this check, so the win has to happen while the skip event
    // is being handled, without the meters' flashes and trails.
    EXPECT_TRUE(Recorder().Saw(S::kWon));
    EXPECT_TRUE(Bit(S::kBitSolved));
    for (int colour = 0; colour < S::kColours; ++colour)
        EXPECT_EQ(m_scene.GetMeter(colour).level, 1.0f);
    EXPECT_GT(RunUntil(kGotoScene91, 4.0), 2.9);
}

TEST_F(cScene98Test, TheHintRedirectsTo91AndTheCloseButtonLeadsThereHalfASecondLater)
{
    EnterStill();
    AskHint();
    ASSERT_TRUE(Recorder().Saw(EVT_HINT_NONE_REDIRECT));
    EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, 91);
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_FALSE(Recorder().Saw(kGotoScene91));
    // The change of scene is delayed and not sent with the click, which is why the check just
    // before expects it to be absent.
    EXPECT_NEAR(RunUntil(kGotoScene91, 1.0), 0.5, 0.03);
}

TEST_F(cScene98Test, EnteringOpensThePuzzleAndASolvedRecordGivesALockedBoardWithoutReset)
{
    EnterStill();
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(skip->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(skip->Payload<sPuzzleRecord>()->sceneNumber, 98);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, kGotoScene91);
    // State changes of other scenes may be recorded too, so the whole record is searched for scene
    // 91 instead of reading only the last one.
    bool toldState91 = false;
    for (const sRecordedEvent& e : Recorder().All())
        toldState91 = toldState91 || (e.id == EVT_SCENE_STATE_CHANGED && e.param == 91);
    EXPECT_TRUE(toldState91);
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_IGNORE_RECT_ADD));
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionIdle));
    EXPECT_EQ(Find(kGuid, 2031)->GetLayer(), 1);
    EXPECT_EQ(Find(kGuid, S::kCrown)->GetSize()->x, 0.0f);
    EXPECT_EQ(Gui().FindGroup(kGuid)->GetComponentAt(Gui().FindGroup(kGuid)->GetComponentCount() - 1)->GetId(),
              S::kWinGlow);
    EXPECT_EQ(m_scene.Snowfall().GetParticleCount(), S::kParticleCount);
    for (int id : {104, 105, 109})
        EXPECT_TRUE(Find(kGuid, id)->IsVisible()) << id;
    LeaveScene();
    Frame(kFrameStep);

    Profile().Bit(98, S::kBitSolved);
    Recorder().Clear();
    EnterScene();
    Run(0.1);
    EXPECT_TRUE(B().IsLocked());
    EXPECT_FALSE(At(4, 6)->main->IsEnabled());
    // The unlock event is posted by hand to show that the solved state outranks it.
    Post(S::kUnlock);
    EXPECT_TRUE(B().IsLocked()) << "a solved board stays locked";
    for (int id : {104, 105, 109})
        EXPECT_FALSE(Find(kGuid, id)->IsVisible()) << id;
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, 0);
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_FALSE(Interest91());
}

TEST_F(cScene98Test, ReleaseLeavesNothingPendingMidCascadeOrDuringTheGameOver)
{
    EnterStill();
    Paint({{3, 5, 4}, {5, 6, 4}, {6, 6, 4}});
    Swap(4, 6, 3, 6);
    ASSERT_TRUE(B().IsLocked());
    Run(0.1);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_TRUE(NothingOfTheScenePending(16000, 16029));
    EXPECT_TRUE(NothingOfTheScenePending(S::kPieceClick, S::kSparkleEnd));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);

    EnterStill();
    // Eleven misses one frame apart spend all the energy, because a miss posted directly counts
    // even while a penalty has the board locked.
    for (int n = 0; n < 11; ++n)
        Miss();
    ASSERT_TRUE(InputLocked());
    Post(EVT_BACK);
    // 0.2 seconds is less than the half second the close button needs, so the change of scene and
    // the restart are both still ahead when the scene is left. Neither may arrive afterwards.
    Run(0.2);
    LeaveScene();
    Frame(kFrameStep);
    EXPECT_FALSE(InputLocked());
    EXPECT_TRUE(NothingOfTheScenePending(16000, 16029));
    EXPECT_TRUE(NothingOfTheScenePending(kGotoScene91, kGotoScene91));
    EXPECT_TRUE(NothingOfTheScenePending(S::kPieceClick, S::kSparkleEnd));
    Recorder().Clear();
    Run(3.0);
    EXPECT_FALSE(Recorder().Saw(kGotoScene91));
    EXPECT_FALSE(Recorder().Saw(S::kRestart));
}

// A skip or a reset that meets a swap before its test takes the swap back: both pieces stay on
// their own cells, the test never comes, and a skipped board keeps every piece off.
TEST_F(cScene98Test, ASkipOrResetOneFrameAfterASwapBeginsTakesTheSwapBack)
{
    // The event that cuts the swap short and the energy that must remain after it.
    struct sCase {
        const char* name;
        int cut;
        float energy;
    };
    const sCase cases[] = {
        {"reset", EVT_PUZZLE_RESET, 1.0f - 4.0f / 11.0f},
        {"skip", EVT_PUZZLE_SKIPPED, 1.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnterStill();
        Paint(); // no swap makes a run
        S::Piece* a = At(4, 6);
        S::Piece* b = At(5, 6);
        Recorder().Clear();
        ClickPiece(4, 6);
        ClickPiece(5, 6);
        // One frame is far less than the 0.3 seconds before the swap's test, so the cut falls
        // while both pieces are on their way.
        Frame(kFrameStep);
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsAnyRunning()) << "the swap runs";
        Post(c.cut);
        Run(1.0);
        EXPECT_EQ(Count(S::kSwapTest), 0);
        EXPECT_EQ(Count(S::kNoRun), 0);
        EXPECT_EQ(At(4, 6), a);
        EXPECT_EQ(At(5, 6), b);
        EXPECT_TRUE(AtRest(a));
        EXPECT_TRUE(AtRest(b));
        // A miss charged on top of the reset would leave 6/11 instead of 7/11, so the energy also
        // shows that the swap was not counted.
        EXPECT_NEAR(m_scene.GetEnergy(), c.energy, 1e-5f);
        EXPECT_FALSE(m_scene.PuzzleLifecycle().IsAnyRunning());
        if (c.cut == EVT_PUZZLE_SKIPPED) {
            EXPECT_TRUE(Bit(S::kBitSolved));
            for (iGUIComponent* main : BoardPictures())
                EXPECT_FALSE(main->IsEnabled()) << main->GetId();
        }
        LeaveScene();
        Frame(kFrameStep);
        // A skip has marked the puzzle solved, and a case run after it needs an open board.
        Profile().Bit(98, S::kBitSolved, false);
    }
}

// A skip in the middle of a cascade: the board rests at once, full and still, and nothing of the
// cascade comes after it.
TEST_F(cScene98Test, ASkipDuringACascadeBringsTheBoardToRestAtOnce)
{
    EnterStill();
    Paint({{6, 6, 3}, {7, 6, 3}});
    Swap(5, 5, 5, 6);
    ASSERT_EQ(RemovedColours(), (std::multiset<int>{3, 3, 3}));
    ASSERT_GT(RunUntil(S::kSettle, 1.0), 0.0);
    Run(0.1);
    bool moving = false;
    // The run went from columns 5 to 7 of row 6, so those are the columns where pieces fall.
    for (int col = 5; col <= 7; ++col)
        for (int row = 0; row < Board::kRows; ++row)
            moving = moving || (At(col, row) && (At(col, row)->falling || !AtRest(At(col, row))));
    // Guards the test itself: without a moving piece the skip would meet a still board and the
    // checks below would hold for no reason.
    ASSERT_TRUE(moving) << "pieces are on their way";
    Post(EVT_PUZZLE_SKIPPED);
    Frame(kFrameStep);
    // The record is cleared one frame after the skip, so only events arriving later count as
    // remains of the cascade.
    Recorder().Clear();
    Run(2.0);
    for (int id : {S::kRemove, S::kPark, S::kSettle, S::kLanded, S::kJumpEnd})
        EXPECT_FALSE(Recorder().Saw(id)) << id;
    for (int col = 0; col < Board::kCols; ++col) {
        EXPECT_EQ(B().RecycleCount(col), 0) << col;
        for (int row = 0; row < Board::kRows; ++row) {
            S::Piece* p = At(col, row);
            ASSERT_EQ(p != nullptr, Board::IsPlayable(col, row)) << col << "," << row;
            if (!p)
                continue;
            EXPECT_TRUE(AtRest(p)) << col << "," << row;
            EXPECT_FALSE(p->falling);
            EXPECT_FLOAT_EQ(p->main->GetAlpha(), 1.0f);
        }
    }
    EXPECT_EQ(BoardPictures().size(), 52u);
    for (iGUIComponent* main : BoardPictures())
        EXPECT_FALSE(main->IsEnabled()) << main->GetId();
    EXPECT_FALSE(m_scene.PuzzleLifecycle().IsAnyRunning());
}

// Once won the puzzle takes nothing more: a skip in the second between the full set and its win
// wins once, and a click that still reaches a piece selects nothing.
TEST_F(cScene98Test, AWonPuzzleWinsOnceAndTakesNoMove)
{
    EnterStill();
    Recorder().Clear();
    FillAllMeters();
    ASSERT_GE(RunUntilTrue([&] { return Bit(S::kBitAllFull); }, 4.0), 0.0);
    // The full set has already scheduled its own win, so the skip competes with it. A single end
    // event and a single change of scene show that just one of them took effect.
    Post(EVT_PUZZLE_SKIPPED);
    Run(4.0);
    EXPECT_EQ(Count(S::kEnd), 1);
    EXPECT_EQ(Count(kGotoScene91), 1);
    EXPECT_TRUE(Bit(S::kBitSolved));

    Recorder().Clear();
    ClickPiece(4, 6);
    ClickPiece(5, 6);
    // Half a second is longer than a swap takes to reach its test, so a swap started by these
    // clicks would have shown up by now.
    Run(0.5);
    EXPECT_EQ(B().First(), nullptr);
    EXPECT_FALSE(Recorder().Saw(S::kSwap));
    EXPECT_FALSE(Recorder().Saw(S::kSwapTest));
}

} // namespace
