/*
 * Checks the hexagon board of scene 94 in two ways: as a bare HexBoard built from a layout text
 * without windows, and inside the running scene, where clicks turn cells. A layout is 49 counts
 * separated by commas; each turn lowers a cell's count by one and wraps from 0 to 5, and
 * CheckSolution traces the six chains through the result. In the scene, a click starts a turn that
 * is counted, saved to the record's extrainfo and traced at its end, so tests must let time run
 * before they read the board. When the last chain closes, the mechanism opens and offers the disk.
 * Texts and record bits have to be set before the scene is entered.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenes/scene94/HexLink.h"
#include "game/scenes/scene94/cScene94.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace scenekit_test;
using S = cScene94;

namespace {

constexpr int kGuid = S::kGuid;
constexpr float kPi = 3.14159265358979f;
// StopSounds silences these before a step, so a sound heard afterwards belongs to that step.
constexpr int kSounds[] = {S::kSoundTurn, S::kSoundChain, S::kSoundSolved};
// The start layout's counts kept in 0-5.
constexpr std::array<int, HexBoard::kCells> kStartCounts = {
    4, 3, 5, 4, 2, 4, 4, 2, 2, 0, 5, 0, 0, 0, 0, 3, 0, 0, 5, 0, 0, 5, 0, 0, 3,
    0, 1, 0, 1, 0, 4, 0, 4, 0, 0, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// A layout of zeros with a few counts set.
std::wstring Layout(std::initializer_list<std::pair<int, int>> counts)
{
    // The braces set each count to 0, so only the cells named by the caller differ from the solved
    // layout.
    std::array<int, HexBoard::kCells> all {};
    for (auto [cell, count] : counts)
        all[static_cast<std::size_t>(cell)] = count;
    std::wstring text;
    // A comma follows each count, the last one too, exactly as FormatRotations writes it. That is
    // why a saved text can be compared with Layout({}) directly. Layout({{35, 1}}) is 35 zeros, a
    // one and 13 zeros.
    for (int c : all)
        text += std::to_wstring(c) + L",";
    return text;
}

std::array<int, HexBoard::kCells> Counts(const HexBoard& board)
{
    std::array<int, HexBoard::kCells> counts {};
    for (int n = 0; n < HexBoard::kCells; ++n)
        counts[static_cast<std::size_t>(n)] = board.Cell(n).Rotation();
    return counts;
}

// Reads the chains without tracing them. After a turn by hand the tests call CheckSolution first,
// or these values would describe the board before the turn.
std::array<bool, HexBoard::kChains> Complete(const HexBoard& board)
{
    std::array<bool, HexBoard::kChains> complete {};
    for (int g = 0; g < HexBoard::kChains; ++g)
        complete[static_cast<std::size_t>(g)] = board.Chain(g).IsComplete();
    return complete;
}

// One click's turn on a board without windows.
void TurnOnce(HexBoard& board, int cell)
{
    // StartTurn gives the time the turn will take, so a result above 0 means that the turn began.
    // EndTurn then counts it at once: 0 becomes 5, 4 becomes 3.
    ASSERT_GT(board.Cell(cell).StartTurn(), 0.0f);
    board.Cell(cell).EndTurn();
}

// The angle in 0..2 pi.
float Wrapped(float angle)
{
    // fmod keeps the sign of its argument, so a negative angle needs one full turn added: -2 pi /
    // 3 becomes 4 pi / 3. Without this, equal positions reached by different numbers of turns
    // would compare as different.
    const float turn = 2.0f * kPi;
    angle = std::fmod(angle, turn);
    return angle < 0.0f ? angle + turn : angle;
}

class cScene94Test : public DataDrivenSceneTest<cScene94> {
protected:
    // One listener is enough here: the disk has to be collected as the HUD would do it, and no
    // test of this scene uses a held item. If no data file is written, the fatal assertion keeps
    // the test body from running.
    void SetUp() override
    {
        DataDrivenSceneTest<cScene94>::SetUp();
        InstallGameParts(0);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
        ASSERT_GT(WriteSceneFiles(), 0);
    }
    // The links of the free board are released explicitly, before the base fixture is taken down.
    // Boards built locally in the tests call FreeLinks themselves for the same reason.
    void TearDown() override
    {
        m_free.FreeLinks();
        DataDrivenSceneTest<cScene94>::TearDown();
    }

    // Records a failure for a missing window but still returns null, so callers test the pointer
    // themselves.
    iGUIComponent* Part(int id)
    {
        iGUIComponent* c = Find(kGuid, id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    float Alpha(int id)
    {
        // A missing window gives -1, which equals none of the alphas expected here.
        iGUIComponent* c = Part(id);
        return c ? c->GetAlpha() : -1.0f;
    }
    bool Visible(int id)
    {
        iGUIComponent* c = Part(id);
        return c && c->IsVisible();
    }
    bool Enabled(int id)
    {
        iGUIComponent* c = Part(id);
        return c && c->IsEnabled();
    }
    bool ParentMarked() { return (Record(S::kParentScene).map_sceneDiscoveredInterests >> S::kParentInterest) & 1; }
    bool Playing(int sound) { return cSoundEngine::Instance().IsSfxPlaying(sound); }
    void StopSounds()
    {
        for (int id : kSounds)
            cSoundEngine::Instance().StopSfx(id, 0.0f);
    }
    void EnterWith(const std::wstring& text)
    {
        // The text has to be in the record before the scene is entered, because the board is laid
        // out from it on entry.
        Record().extrainfo = text;
        EnterScene();
    }
    // A click on the cell's picture, as the GUI posts it.
    void ClickCell(int cell) { Click(kGuid, 108 + cell); }
    // A click and its turn to the end.
    void TurnCell(int cell)
    {
        ClickCell(cell);
        // The count changes when the turn ends, not at the click. The extra 0.05 s, three frames
        // at 60 a second, makes sure the end has been handled before a test reads the board or the
        // record.
        Run(S::kTurnDelay + 0.05);
    }
    // A board of the table alone, built from the text, without windows.
    HexBoard& FreeBoard(const std::wstring& text)
    {
        // The null pointer stands in the place of the windows. The same m_free is built again on
        // each call, so a reference from an earlier call shows the new layout too; some tests rely
        // on this and ignore the result.
        m_free.Build(nullptr, &text);
        // Traced straight away, so the chains' states fit the layout even if the caller never asks
        // for the solution.
        m_free.CheckSolution();
        return m_free;
    }
    void ExpectSparkle(int spot, int x, int y)
    {
        const cSparkleInfo* found = nullptr;
        // Runs through all events and keeps the last match, so a spot that sparkled twice is
        // judged by its newest sparkle.
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == EVT_SHOW_SPARKLE)
                if (const cSparkleInfo* s = e.Payload<cSparkleInfo>(); s && s->target == Find(kGuid, spot))
                    found = s;
        ASSERT_NE(found, nullptr) << spot;
        ASSERT_NE(found->sparkleWindow, nullptr);
        EXPECT_EQ(found->sparkleWindow->GetId(), 5000 + spot);
        const Vec2 at = ToScenePoint(x, y);
        EXPECT_FLOAT_EQ(found->x, at.x);
        EXPECT_FLOAT_EQ(found->y, at.y);
    }
    // Top-left corner of the window against a scene pixel.
    void ExpectAtScenePixel(int id, float x, float y)
    {
        iGUIComponent* c = Part(id);
        ASSERT_NE(c, nullptr);
        const Vec2 at = ToScenePointF(x, y);
        // The tolerance allows for positions reached by animation, which need not land on the
        // exact float.
        EXPECT_NEAR(c->GetPosition()->x, at.x, 1e-3f) << id;
        EXPECT_NEAR(c->GetPosition()->y, at.y, 1e-3f) << id;
    }

    HexBoard m_free;
};

// --- The tables ---

TEST_F(cScene94Test, TheNeighbourTableIsSymmetricAndTheCellsAreWhereTheBoardPutsThem)
{
    HexBoard& board = FreeBoard(HexBoard::kSolvedLayout);
    // Each link is met twice, once from either cell, so the total must come out at twice the
    // number of links.
    int linkedSides = 0;
    for (int n = 0; n < HexBoard::kCells; ++n) {
        const HexCell& cell = board.Cell(n);
        EXPECT_EQ(cell.Number(), n);
        EXPECT_EQ(cell.IsEnd(), n >= HexBoard::kTurningCells) << n;
        for (int side = 0; side < HexCell::kSides; ++side) {
            const HexCell* other = cell.Neighbour(side);
            if (!other)
                continue;
            ++linkedSides;
            // Going out by a side and back by the opposite one must lead home. A single wrong
            // entry in the table would let a chain be traced in one direction and not in the
            // other.
            EXPECT_EQ(other->Neighbour(HexCell::Opposite(side)), &cell) << n << " side " << side;
        }
    }
    // 90 links between the turning cells, one to each end cell, each seen from both sides.
    EXPECT_EQ(linkedSides, 2 * (90 + 12));
    struct sEnd {
        int cell, picture, group;
    };
    constexpr sEnd kEnds[] = {{37, 221, 3}, {38, 213, 0}, {42, 215, 0}, {43, 225, 1}, {46, 231, 2}, {48, 217, 5}};
    for (const sEnd& e : kEnds) {
        EXPECT_EQ(board.Cell(e.cell).PictureId(), e.picture);
        // An end cell's glow has the id after its picture: 221 and 222 for cell 37.
        EXPECT_EQ(board.Cell(e.cell).GlowId(), e.picture + 1);
        EXPECT_EQ(board.Cell(e.cell).ChainGroup(), e.group);
    }
    // A cell without a junction light answers -1 in place of a window id.
    EXPECT_EQ(board.Cell(30).JunctionId(), 458);
    EXPECT_EQ(board.Cell(0).JunctionId(), -1);
    // Sides wrap modulo 6 in both directions: -7 + 12 = 5 and 13 - 12 = 1. A plain % would leave
    // the negative ones negative.
    for (auto [side, normal] : {std::pair {-1, 5}, std::pair {6, 0}, std::pair {-7, 5}, std::pair {13, 1}})
        EXPECT_EQ(HexCell::NormaliseSide(side), normal) << side;
    // Valid cells are 0 to 48, so the first number beyond either end gives null.
    EXPECT_EQ(board.FindCell(49), nullptr);
    EXPECT_EQ(board.FindCell(-1), nullptr);
}

TEST_F(cScene94Test, AllZeroCountsCompleteEveryChainAndTheStartLayoutNone)
{
    EXPECT_TRUE(FreeBoard(HexBoard::kSolvedLayout).CheckSolution());
    for (bool complete : Complete(m_free))
        EXPECT_TRUE(complete);
    // Pieces per chain, in the order of the chain groups 0 to 5. A piece missing from the tables
    // or assigned to the wrong chain changes one of these numbers.
    const int pieces[] = {15, 12, 10, 11, 13, 7};
    for (int g = 0; g < HexBoard::kChains; ++g)
        EXPECT_EQ(m_free.Chain(g).PieceCount(), pieces[g]) << g;

    EXPECT_FALSE(FreeBoard(HexBoard::kStartLayout).CheckSolution());
    for (bool complete : Complete(m_free))
        EXPECT_FALSE(complete);
    EXPECT_EQ(Counts(m_free), kStartCounts);
}

TEST_F(cScene94Test, FromTheSolutionOneTurnBreaksOnlyWhatItsCellCarries)
{
    // Cell 10 carries pieces of chains 1 and 2: chain 1's piece comes to lie where chain 2's
    // lay, so chain 2's trace runs through it and stays complete.
    HexBoard& board = FreeBoard(HexBoard::kSolvedLayout);
    TurnOnce(board, 10);
    // From 0 the count wraps to 5; it does not go to -1.
    EXPECT_EQ(board.Cell(10).Rotation(), 5);
    EXPECT_FALSE(board.CheckSolution());
    EXPECT_EQ(Complete(board), (std::array<bool, 6> {true, false, true, true, true, true}));

    // Cell 0's only piece joins opposite sides: three turns put it back across.
    FreeBoard(HexBoard::kSolvedLayout);
    // Three turns of 60 degrees make half a turn, which lays a straight piece back on its own
    // line. So a count of 3 solves this cell as well as 0 does, and the solution can't be tested
    // by looking for zeros.
    for (int i = 0; i < 3; ++i)
        TurnOnce(board, 0);
    EXPECT_TRUE(board.CheckSolution());
    EXPECT_EQ(board.Cell(0).Rotation(), 3);

    // Six turns of any cell bring it round to where it was.
    FreeBoard(HexBoard::kSolvedLayout);
    for (int i = 0; i < 6; ++i)
        TurnOnce(board, 13);
    EXPECT_EQ(board.Cell(13).Rotation(), 0);
    EXPECT_TRUE(board.CheckSolution());
}

TEST_F(cScene94Test, EachCellOfASingleChainBreaksThatChainAlone)
{
    int cells = 0;
    for (int n = 0; n < HexBoard::kTurningCells; ++n) {
        // Built anew for each cell, so the breaks don't add up from one cell to the next.
        HexBoard& board = FreeBoard(HexBoard::kSolvedLayout);
        // A set, because a cell can hold several pieces of one chain; it is the number of
        // different chains that decides. Cells shared by chains are left out, since a turn there
        // can have effects on more than one.
        std::set<int> chains;
        for (const HexLink* link : board.Cell(n).Links())
            chains.insert(link->Chain()->Group());
        if (chains.size() != 1)
            continue;
        ++cells;
        const int chain = *chains.begin();
        TurnOnce(board, n);
        // Called for the trace it makes; its result isn't needed, as Complete reads the chains one
        // by one.
        board.CheckSolution();
        std::array<bool, 6> expected {};
        expected.fill(true);
        expected[static_cast<std::size_t>(chain)] = false;
        EXPECT_EQ(Complete(board), expected) << "cell " << n << " of chain " << chain;
    }
    // Guards the filter above: if it let no cell through, the loop would pass without having
    // tested anything.
    EXPECT_EQ(cells, 19);
}

// --- The saved text ---

TEST_F(cScene94Test, RotationTextsAreReadPartByPartAndWrittenInZeroToFive)
{
    struct sCase {
        std::wstring text;
        int set;
        std::vector<std::pair<int, int>> counts; // cell, count after
    };
    // Sixty fields for 49 cells, with values from -3 to 3. Cell 0 gets -3, which becomes 3; cell 3
    // gets 0; cell 48 gets 48 % 7 - 3 = 3. The fields after the 49th must be ignored.
    const std::wstring sixty = [] {
        std::wstring t;
        for (int i = 0; i < 60; ++i)
            t += std::to_wstring(i % 7 - 3) + L",";
        return t;
    }();
    // A field that isn't a whole number leaves its cell alone and isn't counted, but still uses up
    // its place: in "x,,3" the 3 goes to cell 2. Spaces and a plus sign are accepted. Numbers
    // outside 0 to 5 wrap: -1 and -7 give 5, 12 gives 0.
    const sCase cases[] = {
        {L"x,,3", 1, {{0, 1}, {1, 1}, {2, 3}, {3, 1}}},
        {L"-1,-7,12,5,", 4, {{0, 5}, {1, 5}, {2, 0}, {3, 5}}},
        {L" 2 ,3x,+4,--1,99999999999,1.5", 2, {{0, 2}, {1, 1}, {2, 4}, {3, 1}, {4, 1}, {5, 1}}},
        {sixty, 49, {{0, 3}, {3, 0}, {48, 3}}},
        {L"", 0, {{0, 1}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        HexBoard& board = FreeBoard(Layout({}));
        // Cells start at 1, not at 0, so a cell that was skipped can be told from one that was set
        // to 0.
        for (int n = 0; n < HexBoard::kCells; ++n)
            board.Cell(n).SetRotation(1);
        EXPECT_EQ(board.ApplyRotations(&c.text), c.set);
        for (auto [cell, count] : c.counts)
            EXPECT_EQ(board.Cell(cell).Rotation(), count) << cell;
    }

    // Every count is one digit, so every field fits its five characters.
    HexBoard& board = FreeBoard(HexBoard::kStartLayout);
    // The text must read back to the same counts, because it is all that is kept of the layout
    // between visits.
    const std::wstring saved = board.FormatRotations();
    EXPECT_EQ(saved,
              L"4,3,5,4,2,4,4,2,2,0,5,0,0,0,0,3,0,0,5,0,0,5,0,0,3,0,1,0,1,0,4,0,4,0,0,4,3,0,0,0,0,0,0,0,0,0,0,0,0,");
    HexBoard again;
    again.Build(nullptr, &saved);
    EXPECT_EQ(Counts(again), kStartCounts);
    again.FreeLinks();
}

TEST_F(cScene94Test, SavedCountsComeBackOnTheNextVisitEvenAfterManyClicksOnOneCell)
{
    EnterScene();
    EXPECT_EQ(Counts(m_scene.Board()), kStartCounts) << "no text yet: the start layout";
    // 68 turns are more than eleven full rounds. If the count weren't wrapped, it would fall to 4
    // - 68 = -64; wrapped it is -64 + 66 = 2, still one digit in the saved text.
    for (int i = 0; i < 68; ++i)
        TurnCell(30);
    // 4 - 68 in 0-5.
    EXPECT_EQ(m_scene.Board().Cell(30).Rotation(), 2);
    const std::wstring saved = Record().extrainfo;
    // 49 digits and 49 commas make 98 characters, however often a cell was turned.
    EXPECT_EQ(saved.size(), 2u * HexBoard::kCells);
    std::array<int, HexBoard::kCells> expected = kStartCounts;
    expected[30] = 2;
    EXPECT_EQ(Counts(m_scene.Board()), expected);
    LeaveScene();

    EnterScene();
    EXPECT_EQ(Counts(m_scene.Board()), expected);
    iGUIComponent* picture = Part(108 + 30);
    ASSERT_NE(picture, nullptr);
    // A picture stands at minus its count times 60 degrees, so a count of 2 is -2 pi / 3. Both
    // sides are wrapped, as the angle may be stored with full turns in it.
    EXPECT_NEAR(Wrapped(picture->GetRotation()), Wrapped(-2.0f * kPi / 3.0f), 1e-4f);
    EXPECT_EQ(Record().extrainfo, saved);
}

// --- Clicks ---

TEST_F(cScene94Test, AClickTurnsTheCellForFourTenthsOfASecondThenSavesAndTraces)
{
    OpenSound();
    EnterScene();
    // Entering the scene writes nothing; the text appears with the first finished turn.
    ASSERT_TRUE(Record().extrainfo.empty());
    iGUIComponent* picture = Part(108 + 4);
    iGUIComponent* piece = Part(251); // chain 1's piece on cell 4
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(piece, nullptr);
    const Vec2 centre = picture->GetCentre();
    const float before = Wrapped(picture->GetRotation());
    Recorder().Clear();
    ClickCell(4);
    EXPECT_TRUE(Playing(S::kSoundTurn));
    EXPECT_FALSE(picture->IsEnabled());
    EXPECT_TRUE(m_scene.Board().Cell(4).IsTurning());
    // A second click on the turning cell is lost.
    ClickCell(4);
    // Both clicks reach the scene as events. The single kEvtTurnDone checked below shows that the
    // second one started no turn.
    EXPECT_EQ(Recorder().Count(S::kEvtTurn), 2);
    const double at = RunUntil(S::kEvtTurnDone, 1.0);
    EXPECT_NEAR(at, 0.4, 0.03);
    EXPECT_EQ(Recorder().Count(S::kEvtTurnDone), 1);
    EXPECT_TRUE(picture->IsEnabled());
    EXPECT_EQ(m_scene.Board().Cell(4).Rotation(), 1);
    // The count drops from 2 to 1, so the angle goes from -2 pi / 3 to -pi / 3, which is pi / 3
    // more.
    EXPECT_NEAR(Wrapped(picture->GetRotation()), Wrapped(before + kPi / 3.0f), 1e-4f);
    EXPECT_NEAR(picture->GetCentre().x, centre.x, 1e-4f);
    // The chain's piece is a window of its own and must turn together with the picture below it,
    // or the line drawn would no longer match the count.
    EXPECT_NEAR(Wrapped(piece->GetRotation()), Wrapped(before + kPi / 3.0f), 1e-4f);
    std::array<int, HexBoard::kCells> expected = kStartCounts;
    expected[4] = 1;
    // The saved text is read by a second board rather than compared as text, so this checks what
    // the next visit would get.
    HexBoard saved;
    saved.Build(nullptr, &Record().extrainfo);
    EXPECT_EQ(Counts(saved), expected);
    saved.FreeLinks();
    // Traced: the start cells' pieces lead somewhere, so some pieces are lit.
    int lit = 0;
    // Windows 236 to 291 are the chain pieces; an alpha of exactly 1 marks a lit one.
    for (int id = 236; id <= 291; ++id)
        lit += Alpha(id) == 1.0f;
    EXPECT_GT(lit, 0);
}

TEST_F(cScene94Test, AChainCompletedByAClickSoundsAndItsEndsBlinkButNotAtStart)
{
    OpenSound();
    // Chain 2 is broken at cell 0 and chain 5 at cell 35; the others are complete.
    EnterWith(Layout({{0, 1}, {35, 1}}));
    EXPECT_FALSE(Playing(S::kSoundChain)) << "chains complete at Start are silent";
    EXPECT_EQ(Complete(m_scene.Board()), (std::array<bool, 6> {true, true, false, true, true, false}));
    iGUIComponent* glow = Part(232); // end cell 46 of chain 2
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetUserFlags(), 0);
    // A complete chain's end cell blinks: 0.5 s at alpha 0.5, 0.25 s off.
    iGUIComponent* blinking = Part(214); // end cell 38 of chain 0
    ASSERT_NE(blinking, nullptr);
    EXPECT_EQ(blinking->GetUserFlags(), 1);
    EXPECT_FLOAT_EQ(blinking->GetAlpha(), 0.5f);
    // 0.55 s is just past the 0.5 s of light. With the next 0.25 s the total is 0.8 s, past the
    // end of the dark phase at 0.75 s, so the glow is on again.
    Run(0.55);
    EXPECT_FLOAT_EQ(blinking->GetAlpha(), 0.0f);
    Run(0.25);
    EXPECT_FLOAT_EQ(blinking->GetAlpha(), 0.5f);

    // The count goes from 1 to 0, which closes chain 2. Chain 5 stays broken at cell 35, so the
    // chain sounds but the puzzle isn't solved.
    TurnCell(0);
    EXPECT_TRUE(m_scene.Board().Chain(2).IsComplete());
    EXPECT_TRUE(Playing(S::kSoundChain));
    EXPECT_FALSE(Playing(S::kSoundSolved));
    EXPECT_FALSE(Bit(S::kBitSolved));
    EXPECT_EQ(glow->GetUserFlags(), 1);
    EXPECT_TRUE(Enabled(108 + 35));

    // The same cell turned again breaks the chain: its ends stop blinking.
    TurnCell(0);
    // The count has wrapped from 0 to 5, so the chain that was just closed is open again.
    EXPECT_FALSE(m_scene.Board().Chain(2).IsComplete());
    EXPECT_EQ(glow->GetUserFlags(), 0);
    Run(0.6);
    EXPECT_FLOAT_EQ(glow->GetAlpha(), 0.0f);
}

TEST_F(cScene94Test, TheLastChainSolvesThePuzzleOpensTheMechanismAndOffersTheDisk)
{
    OpenSound();
    // One turn away from the solution: cell 35 at 1 needs a single click.
    EnterWith(Layout({{35, 1}}));
    Recorder().Clear();
    StopSounds();
    // Only clicked, not turned with TurnCell, because that would run past the solution before
    // RunUntil starts to watch for it.
    ClickCell(35);
    ASSERT_GE(RunUntil(S::kEvtSolution, 1.0), 0.0);
    EXPECT_TRUE(Playing(S::kSoundChain));
    EXPECT_TRUE(Playing(S::kSoundSolved));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_EQ(Recorder().Ids({EVT_SKIP_DISABLE, EVT_PUZZLE_MODE_OFF}),
              (std::vector<int> {EVT_SKIP_DISABLE, EVT_PUZZLE_MODE_OFF}));
    EXPECT_TRUE(m_scene.IsOpeningRunning());
    for (int n = 0; n < HexBoard::kTurningCells; ++n)
        EXPECT_FALSE(Enabled(108 + n)) << n;
    EXPECT_FALSE(Enabled(S::kDiskSpot)) << "not while the mechanism opens";
    EXPECT_TRUE(ParentMarked());

    // The opening: the wheel fades in, the doors part, the mechanism comes down 110 pixels
    // (the lower arm 165) and 50 to the right, in 2.25 s.
    const double opening = RunUntil(S::kEvtOpeningDone, 3.0);
    // This time is counted from the solution, not from the click, which came one turn earlier.
    EXPECT_NEAR(opening, 2.25, 0.05);
    Run(0.05);
    EXPECT_FALSE(m_scene.IsOpeningRunning());
    EXPECT_FLOAT_EQ(Alpha(S::kWheel), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(S::kCompartment), 0.0f);
    EXPECT_NEAR(Wrapped(Part(S::kWheel)->GetRotation()), Wrapped(-10.0f * kPi / 180.0f), 1e-4f);
    // The sums are start plus travel: the disk goes from (552, 200) to (602, 310) and the lower
    // arm from (794, 152) to (844, 317).
    ExpectAtScenePixel(S::kDiskOnTray, 552 + 50, 200 + 110);
    ExpectAtScenePixel(S::kLowerArm, 794 + 50, 152 + 165);
    ExpectAtScenePixel(S::kDoorLeftTop, 500 - 20, 112);
    ExpectAtScenePixel(S::kDoorRightBottom, 840 + 30, 196);
    EXPECT_FLOAT_EQ(Alpha(S::kDoorLeftTop), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(221), 0.0f) << "the end cells faded out";
    ExpectSpot(kGuid, S::kDiskSpot, S::kEvtTakeDisk, EVT_CURSOR_HAND);
    ExpectSparkle(S::kDiskSpot, S::kDiskX, S::kDiskY);

    Recorder().Clear();
    Click(kGuid, S::kDiskSpot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, S::kEnergyDisk));
    EXPECT_EQ(collect->param, -1);
    EXPECT_TRUE(Profile().Get().IsItemFound(S::kEnergyDisk));
    EXPECT_TRUE(Bit(S::kBitDiskTaken));
    EXPECT_FALSE(Visible(S::kDiskOnTray));
    EXPECT_FALSE(Enabled(S::kDiskSpot));
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionDiskTaken));
    // Taking the disk ends its idle action; left running, it would go on beside the action that
    // follows the taking.
    EXPECT_FALSE(m_scene.IsActionRunning(S::kActionDiskIdle));
    EXPECT_TRUE(Visible(S::kTray)) << "until action 101 ends";
    const SceneEventRecorder::LocationEventList location = {{EVT_SET_BACK_TARGET, nullptr, S::kGotoScene89},
                                                            {EVT_PUZZLE_MODE_OFF, nullptr, -1},
                                                            {EVT_SKIP_DISABLE, nullptr, -1},
                                                            {EVT_HUD_NORMAL_MODE, nullptr, -1}};
    EXPECT_EQ(Recorder().LocationEvents(), location);
    // The refresh comes as action 101 ends, and the tray and the arms are hidden by then. That is
    // why the tray was still visible just above.
    ASSERT_GE(RunUntil(S::kEvtRefresh, 2.0), 0.0);
    Run(0.05);
    for (int id : {S::kCompartment, S::kTray, S::kArm, S::kLowerArm})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_FALSE(ParentMarked());
    // The reward window's close button.
    Post(EVT_BACK);
    EXPECT_NEAR(RunUntil(S::kGotoScene89, 1.0), 0.5, 0.03);
}

// --- Skip and reset ---

// The turn that joins the last chain is counted, saved and traced 0.4 s after the click: a leave
// at any moment before counts it there and then, solves the board, and the next visit shows it
// solved with the disk offered; a solved board with any text lies solved.
TEST_F(cScene94Test, ALeaveDuringTheSolvingTurnSolvesTheBoard)
{
    // The moments all lie before the end of the turn at 0.4 s, so the click has not been counted
    // when the scene is left.
    for (double leaveAt : {0.0, 0.2, 0.35}) {
        SCOPED_TRACE(leaveAt);
        Record().SetBit(S::kBitSolved, false);
        EnterWith(Layout({{35, 1}}));
        ClickCell(35);
        Run(leaveAt);
        ASSERT_FALSE(Bit(S::kBitSolved));
        LeaveScene();
        EXPECT_TRUE(Bit(S::kBitSolved));
        // Cell 35 went from 1 to 0 during the leave, so the saved text is all zeros: the turn was
        // saved as well as counted.
        EXPECT_EQ(Record().extrainfo, Layout({}));
        Recorder().Clear();
        EnterScene();
        EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
        for (int n = 0; n < HexBoard::kTurningCells; ++n)
            EXPECT_FALSE(Enabled(108 + n)) << n;
        Run(0.1);
        ExpectSpot(kGuid, S::kDiskSpot, S::kEvtTakeDisk, EVT_CURSOR_HAND);
        LeaveScene();
    }
    // The solved bit is still set from the last round while the text is put back to the start
    // layout. The bit wins, and the board lies at zeros.
    Record().extrainfo = HexBoard::kStartLayout;
    EnterScene();
    EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
    EXPECT_EQ(Counts(m_scene.Board()), (std::array<int, HexBoard::kCells>{}));
}

TEST_F(cScene94Test, TheSkipSolvesWithTheSolutionLayoutAndSavesNothing)
{
    OpenSound();
    EnterScene();
    // Gives the record a text of its own, with cell 0 at 3, so the check that the skip saves
    // nothing has something to compare.
    TurnCell(0);
    const std::wstring saved = Record().extrainfo;
    // Leaves a turn under way, which the skip has to end without counting it.
    ClickCell(5);
    Run(0.2);
    Recorder().Clear();
    Post(EVT_PUZZLE_SKIPPED);
    EXPECT_FALSE(m_scene.Board().Cell(5).IsTurning());
    for (int n = 0; n < HexBoard::kCells; ++n)
        EXPECT_EQ(m_scene.Board().Cell(n).Rotation(), 0) << n;
    for (bool complete : Complete(m_scene.Board()))
        EXPECT_TRUE(complete);
    EXPECT_TRUE(Recorder().Saw(S::kEvtSolution));
    EXPECT_TRUE(Bit(S::kBitSolved));
    EXPECT_TRUE(Playing(S::kSoundSolved));
    // The record keeps the layout of the last finished turn even though the board now lies solved.
    // On the next visit the solved bit decides, not this text.
    EXPECT_EQ(Record().extrainfo, saved);
    // Runs past the moment at which the stopped turn would have ended. A late end would take cell
    // 5 from 0 to 5 and break the solution.
    Run(0.5);
    EXPECT_EQ(Recorder().Count(S::kEvtTurnDone), 0) << "the turn under way ended uncounted";
    EXPECT_EQ(m_scene.Board().Cell(5).Rotation(), 0);
    EXPECT_EQ(Record().extrainfo, saved);
}

TEST_F(cScene94Test, TheResetBringsTheStartLayoutBackWithoutSavingAndEndsATurnUnderWay)
{
    OpenSound();
    EnterScene();
    // Two turns take cell 3 from 4 to 2. That differs from the start layout, so the reset and the
    // later visit can be told apart.
    TurnCell(3);
    TurnCell(3);
    const std::wstring saved = Record().extrainfo;
    ASSERT_EQ(m_scene.Board().Cell(3).Rotation(), 2);
    ClickCell(14);
    Run(0.2);
    // The turns and the click made sounds; stopped here, they can't hide one made by the reset.
    StopSounds();
    Post(EVT_PUZZLE_RESET);
    EXPECT_FALSE(m_scene.Board().Cell(14).IsTurning());
    EXPECT_TRUE(Enabled(108 + 14));
    EXPECT_EQ(Counts(m_scene.Board()), kStartCounts);
    Run(0.5);
    EXPECT_EQ(Counts(m_scene.Board()), kStartCounts) << "the click before the reset is not counted";
    iGUIComponent* picture = Part(108 + 14);
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(Wrapped(picture->GetRotation()), Wrapped(-kStartCounts[14] * kPi / 3.0f), 1e-4f);
    const Vec2 size = *picture->GetSize();
    // Cell 15 wasn't clicked, so its window gives the size that cell 14 must return to.
    EXPECT_NEAR(size.x, Find(kGuid, 108 + 15)->GetSize()->x, 1e-5f) << "the size pulse is undone";
    EXPECT_EQ(Record().extrainfo, saved);
    for (int id : kSounds)
        EXPECT_FALSE(Playing(id)) << id;
    EXPECT_FALSE(Bit(S::kBitSolved));
    // The next visit shows the last turned layout again.
    LeaveScene();
    EnterScene();
    // The reset left the saved text alone, so the count of 2 returns on the next visit and not the
    // start layout's 4.
    EXPECT_EQ(m_scene.Board().Cell(3).Rotation(), 2);
}

// --- Visits after the solution, hints ---

TEST_F(cScene94Test, ASolvedVisitWithTheDiskShowsTheOpenedMechanismAtOnceAndSilently)
{
    OpenSound();
    Profile().Bit(S::kScene, S::kBitSolved);
    EnterWith(HexBoard::kSolvedLayout);
    EXPECT_FALSE(m_scene.IsOpeningRunning());
    for (int id : kSounds)
        EXPECT_FALSE(Playing(id)) << id;
    ExpectAtScenePixel(S::kDiskOnTray, 552 + 50, 200 + 110);
    ExpectAtScenePixel(S::kLowerArm, 794 + 50, 152 + 165);
    ExpectAtScenePixel(S::kDoorRightTop, 840 + 30, 112);
    EXPECT_FLOAT_EQ(Alpha(S::kWheel), 1.0f);
    EXPECT_NEAR(Wrapped(Part(S::kWheel)->GetRotation()), Wrapped(-10.0f * kPi / 180.0f), 1e-4f);
    EXPECT_FLOAT_EQ(Alpha(S::kCompartment), 0.0f);
    for (int id : {221, 222, 209, 210})
        EXPECT_FLOAT_EQ(Alpha(id), 0.0f) << id;
    // A zero-length frame lets posted events settle without moving time, so a blink that had been
    // started would show up as pending.
    Frame(0.0);
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kEvtBlink)) << "no blinking under the faded end cells";
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_ENABLE));
    // Entering first enables the skip and then, since the board is solved, disables it again. The
    // order counts, as the last event decides what the HUD is left with.
    EXPECT_EQ(Recorder().Ids({EVT_SKIP_ENABLE, EVT_SKIP_DISABLE, EVT_PUZZLE_MODE_OFF}),
              (std::vector<int> {EVT_SKIP_ENABLE, EVT_SKIP_DISABLE, EVT_PUZZLE_MODE_OFF}));
    ExpectSpot(kGuid, S::kDiskSpot, S::kEvtTakeDisk, EVT_CURSOR_HAND);
    ExpectSparkle(S::kDiskSpot, S::kDiskX, S::kDiskY);
    EXPECT_FALSE(Enabled(108));
    EXPECT_TRUE(ParentMarked());
}

TEST_F(cScene94Test, HintsPointAtTheDiskOnlyWhileItWaits)
{
    struct sCase {
        bool solved;
        bool taken;
        bool atDisk;
    };
    const sCase cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    EnterScene();
    for (const sCase& c : cases) {
        Record().SetBit(S::kBitSolved, c.solved);
        Record().SetBit(S::kBitDiskTaken, c.taken);
        AskHint();
        // Labels the case with a number: 0 for unsolved, 2 for solved with the disk waiting, 3 for
        // solved and taken.
        SCOPED_TRACE(c.solved * 2 + c.taken);
        if (c.atDisk) {
            ExpectHintAtScenePoint(S::kDiskX, S::kDiskY);
        } else {
            ASSERT_EQ(Recorder().Count(EVT_HINT_NONE_REDIRECT), 1);
            EXPECT_EQ(Recorder().Last(EVT_HINT_NONE_REDIRECT)->param, S::kParentScene);
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        }
    }
}

TEST_F(cScene94Test, ASecondVisitKeepsTheTurnedBoardAndOnceTheDiskIsTakenLeavesForScene89)
{
    EnterScene();
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_ENABLE));
    // Checked for null before the param is read, as Last gives null when no such event was
    // recorded.
    ASSERT_NE(Recorder().Last(EVT_RESET_BUTTON), nullptr);
    EXPECT_EQ(Recorder().Last(EVT_RESET_BUTTON)->param, -1);
    const sRecordedEvent* skip = Recorder().Last(EVT_SKIP_ENABLE);
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(skip->Payload<sPuzzleRecord>(), nullptr);
    EXPECT_EQ(skip->Payload<sPuzzleRecord>()->sceneNumber, 94);
    EXPECT_FLOAT_EQ(skip->Payload<sPuzzleRecord>()->skipLockTime, 60.0f);
    EXPECT_EQ(skip->Payload<sPuzzleRecord>()->instruction,
              L"Turn the cells until each of the six coloured lines runs unbroken from one end to the other.");
    EXPECT_EQ(Recorder().Last(EVT_SET_BACK_TARGET)->param, S::kGotoScene89);
    bool toldParent = false;
    for (const sRecordedEvent& e : Recorder().All())
        toldParent = toldParent || (e.id == EVT_SCENE_STATE_CHANGED && e.param == S::kParentScene);
    EXPECT_TRUE(toldParent);
    EXPECT_TRUE(ParentMarked());
    ExpectSpot(kGuid, 108 + 7, S::kEvtTurn, EVT_CURSOR_FINGER);
    EXPECT_EQ(Part(108 + 7)->GetEventTag(), 7);
    EXPECT_EQ(Part(108 + 7)->GetRightClickEvent(0.0f, 0.0f), S::kEvtCellRightClick);
    // A junction light goes out where exactly one of its cell's pieces is lit.
    for (int n : {9, 10, 11, 13, 27, 28, 30, 31, 36}) {
        const HexCell& cell = m_scene.Board().Cell(n);
        int lit = 0;
        // Each comparison adds 0 or 1, so this counts the pieces with at least one mark.
        for (const HexLink* link : cell.Links())
            lit += link->Marks() != 0;
        // The light stays at 0.5 both when no piece is lit and when more than one is.
        EXPECT_FLOAT_EQ(Alpha(cell.JunctionId()), lit == 1 ? 0.0f : 0.5f) << n;
    }
    TurnCell(7);
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    std::array<int, HexBoard::kCells> expected = kStartCounts;
    // One turn takes cell 7 from 2 to 1; the other counts must be those of the start layout.
    expected[7] = 1;
    EXPECT_EQ(Counts(m_scene.Board()), expected);
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_ENABLE));
    LeaveScene();

    Record().SetBit(S::kBitSolved, true);
    Record().SetBit(S::kBitDiskTaken, true);
    // The profile is made to agree with the record: the bit says that the disk was taken, so the
    // item must count as found.
    Profile().Found(S::kEnergyDisk);
    Recorder().Clear();
    EnterScene();
    EXPECT_FALSE(Recorder().Saw(EVT_SKIP_ENABLE));
    EXPECT_EQ(Recorder().Last(EVT_HUD_NORMAL_MODE)->param, -1);
    for (int id : {S::kCompartment, S::kTray, S::kArm, S::kLowerArm, S::kDiskOnTray})
        EXPECT_FALSE(Visible(id)) << id;
    for (int id : {221, 222, 213, 214})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_FALSE(Enabled(S::kDiskSpot));
    EXPECT_FALSE(Enabled(108));
    EXPECT_FALSE(ParentMarked());
    // 0.03 s is just under two frames at 60 a second, enough for the delay to fall on a
    // neighbouring frame.
    EXPECT_NEAR(RunUntil(S::kGotoScene89, 1.0), 0.5, 0.03);
}

TEST_F(cScene94Test, TheGlowFollowsThePointerOverAnIdleCell)
{
    TestPointer pointer;
    EnterScene();
    iGUIComponent* picture = Part(108);
    // A cell's glow has its picture's id plus 300: 408 belongs to cell 0 and 409 to cell 1.
    iGUIComponent* glow = Part(408);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(glow, nullptr);
    pointer.PointAt(picture->GetCentre());
    Run(0.3);
    EXPECT_NEAR(glow->GetAlpha(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Alpha(409), 0.0f);
    ClickCell(0);
    Run(0.1);
    EXPECT_FLOAT_EQ(glow->GetAlpha(), 0.0f) << "not while the cell turns";
    // With the 0.1 s before it this makes 0.7 s, past the end of the turn. The pointer has stayed
    // where it was, so the glow returns because the cell is idle again.
    Run(0.6);
    EXPECT_NEAR(glow->GetAlpha(), 0.5f, 1e-3f);
    pointer.PointAt(ToScenePoint(40, 40));
    Run(0.1);
    EXPECT_FLOAT_EQ(glow->GetAlpha(), 0.0f);
}

TEST_F(cScene94Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    for (int moment = 0; moment < 4; ++moment) {
        SCOPED_TRACE(moment);
        // Rounds can leave the board solved or the disk taken, so both bits are cleared before the
        // next entry.
        Record().SetBit(S::kBitSolved, false);
        Record().SetBit(S::kBitDiskTaken, false);
        // This layout is one turn of cell 35 away from the solution. The second round needs that,
        // and in the first round the chains already complete give it its blinking end cells.
        EnterWith(Layout({{35, 1}}));
        switch (moment) {
        case 0: // a turn under way, the end cells blinking and the way back asked for
            ClickCell(12);
            Run(0.1);
            Post(EVT_BACK);
            ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtTurnDone));
            ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtBlink));
            break;
        case 1: // the opening under way
            TurnCell(35);
            ASSERT_TRUE(m_scene.IsOpeningRunning());
            break;
        case 2: // the disk taken, action 101 running
            Post(EVT_PUZZLE_SKIPPED);
            // Longer than the opening's 2.25 s, since the disk's spot takes no clicks before the
            // mechanism is open.
            Run(2.5);
            Click(kGuid, S::kDiskSpot);
            ASSERT_TRUE(m_scene.IsActionRunning(S::kActionDiskTaken));
            break;
        default: // a pulse the data started
            Post(S::kEvtPulse, nullptr, S::kWheel);
            Run(0.1);
            ASSERT_TRUE(cEventQueue::Instance().IsPending(S::kEvtPulse));
            break;
        }
        LeaveScene();
        Frame(0.0);
        EXPECT_TRUE(NothingOfTheScenePending(16000, 16019));
        EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kGotoScene89));
        EXPECT_TRUE(sceneLeave::IsNeutral(*Gui().GetSpriteBatch()));
        EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
        // The board must be taken down with the group, as its cells refer to windows that no
        // longer exist after the leave.
        EXPECT_FALSE(m_scene.Board().IsBuilt());
        ASSERT_TRUE(Recorder().Last(EVT_FOOTSTEPS));
        EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 13);
        // Events recorded up to here belong to the visit. Anything in the scene's range that
        // arrives in the following second would have outlived it.
        const int before = static_cast<int>(Recorder().All().size());
        Run(1.0);
        for (std::size_t i = static_cast<std::size_t>(before); i < Recorder().All().size(); ++i)
            EXPECT_FALSE(Recorder().All()[i].id >= 16000 && Recorder().All()[i].id <= 16019)
                << Recorder().All()[i].id << " arrived after the visit";
    }
}

} // namespace
