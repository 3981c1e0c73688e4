/*
 * Plays a sliding picture of nine tiles on a 3 by 3 grid and checks its rules, timing, saving and
 * leaving. The first tests call the static table and text functions on plain arrangements. The
 * others enter the scene, press arrows or post events, run frames, and then compare four views of
 * the puzzle: the scene's arrangement, the GUI components, the saved record and the recorded
 * events. Ids carry the links: arrows are 102 to 113 and tiles 118 to 126, while adding 1000 gives
 * an arrow's highlight or a tile's copy and adding 1500 a tile's glow. A record must be filled
 * before EnterScene reads it.
 */
#include "support/scenekit/DataDrivenSceneTest.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene55/cScene55.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = cScene55::kScene;
constexpr int kGuid = cScene55::kGuid;
using Arrangement = cScene55::Arrangement;

// Adds the puzzle's own probes to the shared scene fixture. Helpers that use ASSERT only return
// from themselves when they fail, so a test that must not go on after a failed press checks
// HasFatalFailure itself.
class cScene55Test : public DataDrivenSceneTest<cScene55> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene55>::SetUp();
        InstallGameParts(kFlowgraphs);
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a scene without its files.
        ASSERT_GT(WriteSceneFiles(), 0);
        PointAway();
    }
    void TearDown() override
    {
        DataDrivenSceneTest<cScene55>::TearDown();
        // The cursor source is set through a free function, not a fixture member, so it would
        // outlast this test and steer the pointer in the next one.
        plat::SetCursorPosSource(nullptr);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing id
    // is recorded as a failure and null still comes back, so a caller that dereferences the result
    // directly relies on the component being there.
    iGUIComponent* Part(int id)
    {
        iGUIComponent* c = Find(kGuid, id);
        EXPECT_NE(c, nullptr) << id;
        return c;
    }
    bool Enabled(int id) { return Part(id) && Part(id)->IsEnabled(); }
    // A missing component gives -1, which no alpha between 0 and 1 comes near; Part has recorded
    // the failure by then.
    float Alpha(int id) { return Part(id) ? Part(id)->GetAlpha() : -1.0f; }
    // Both ends count: 102 to 113 covers the twelve arrows, 102 to 107 the column arrows and 108
    // to 113 the row arrows.
    int EnabledAmong(int first, int last)
    {
        int n = 0;
        for (int id = first; id <= last; ++id)
            n += Enabled(id);
        return n;
    }
    // Gives the frame of the first recorded event that matches both id and param; an event sent
    // without a param is looked up with -1. When nothing matches, -1000 is far enough from the
    // expected frames to fail the EXPECT_NEAR checks built on it.
    int FrameOf(int eventId, int param)
    {
        for (const sRecordedEvent& e : Recorder().All())
            if (e.id == eventId && e.param == param)
                return e.frame;
        return -1000;
    }
    // Every tile stands on the centre of the cell the arrangement gives it.
    void ExpectTilesOnTheirCells()
    {
        // The index is the cell, counted row by row, and the value is the tile id. In the start
        // arrangement cell 1 holds tile 125, so tile 125 must stand on the centre of cell 1.
        const Arrangement& cells = m_scene.GetArrangement();
        for (int i = 0; i < cScene55::kCells; ++i) {
            iGUIComponent* tile = Part(cells[static_cast<std::size_t>(i)]);
            ASSERT_NE(tile, nullptr);
            const Vec2 at = tile->GetCentre();
            EXPECT_NEAR(at.x, m_scene.GetCellCentre(i).x, 1e-4) << "cell " << i;
            EXPECT_NEAR(at.y, m_scene.GetCellCentre(i).y, 1e-4) << "cell " << i;
        }
    }
    void Press(int arrow)
    {
        // A disabled arrow fails here instead of being clicked without effect. Tests that want to
        // click a disabled arrow call Click directly.
        ASSERT_TRUE(Enabled(arrow)) << arrow;
        Click(kGuid, arrow);
    }
    void PressAndSlide(int arrow)
    {
        // A slide lasts about 30 frames, 0.5 s, so 0.55 s leaves a small margin for its end event
        // to be handled. If Press fails, the run still happens.
        Press(arrow);
        Run(0.55);
    }
    void PointAt(int id)
    {
        const Vec2 screen = worldToScreen(Part(id)->GetCentre());
        const int x = static_cast<int>(std::lround(screen.x));
        const int y = static_cast<int>(std::lround(screen.y));
        // The coordinates are captured by value because the source is called in later frames,
        // after this function has returned.
        plat::SetCursorPosSource([x, y] { return plat::ScreenPoint{x, y}; });
    }
    void PointAway() { plat::SetCursorPosSource([] { return plat::ScreenPoint{2, 2}; }); }
    // The whole picture, solved: no slide, no solve announced again, the arrows disarmed.
    void ExpectSolvedPicture()
    {
        EXPECT_TRUE(Bit(cScene55::kBitSolved));
        EXPECT_EQ(m_scene.GetArrangement(), cScene55::kSolvedArrangement);
        ExpectTilesOnTheirCells();
        EXPECT_FALSE(m_scene.IsArmed());
        EXPECT_EQ(EnabledAmong(102, 113), 0);
        // Holds only if the recorder was cleared, or nothing was announced, since the solve that
        // led here. The callers use it to show that entry restores the picture without announcing
        // it.
        EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolved));
        const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
        EXPECT_TRUE(puzzle.IsSolved());
        EXPECT_TRUE(puzzle.IsLayoutSolved());
        ExpectNoBoardPress(puzzle);
    }
    void ExpectNothingPending()
    {
        // Runs one frame before looking at the queue. That is short enough for events posted with
        // a 0.5 s delay to stay queued, which the release test needs.
        Frame(kFrameStep);
        cEventQueue& queue = cEventQueue::Instance();
        for (int id = 16000; id <= 16019; ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        for (int id = 109000; id <= 109010; ++id)
            EXPECT_FALSE(queue.IsPending(id)) << id;
        for (int k = 0; k < 1000; ++k)
            EXPECT_FALSE(queue.IsPending(Step(k))) << k;
        EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    }
};

// --- The tables ---

TEST_F(cScene55Test, EveryArrowHasItsTwinAndItsLine)
{
    const struct {
        // A twin is the arrow at the other end of the same line: column pairs add up to 209, row
        // pairs to 221. -1 means no such line, so a row arrow has no column and the reverse. 101
        // and 114 lie just outside the range, and 118 is a tile.
        int arrow, twin, row, column;
    } cases[] = {
        {102, 107, -1, 2}, {103, 106, -1, 1}, {104, 105, -1, 0}, {105, 104, -1, 0}, {106, 103, -1, 1},
        {107, 102, -1, 2}, {108, 113, 2, -1}, {109, 112, 1, -1}, {110, 111, 0, -1}, {111, 110, 0, -1},
        {112, 109, 1, -1}, {113, 108, 2, -1}, {101, -1, -1, -1}, {114, -1, -1, -1}, {118, -1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cScene55::MirrorArrow(c.arrow), c.twin) << c.arrow;
        EXPECT_EQ(cScene55::RowOfArrow(c.arrow), c.row) << c.arrow;
        EXPECT_EQ(cScene55::ColumnOfArrow(c.arrow), c.column) << c.arrow;
    }
}

// Forward moves a line's tiles to the next higher cell and wraps the last to the front; back is
// the exact inverse. Row 0 goes from 118,119,120 to 120,118,119. Column 1 is cells 1, 4 and 7, so
// 119,122,125 becomes 125,119,122.
TEST_F(cScene55Test, TheFourShiftsWrapTheirLine)
{
    const Arrangement solved = cScene55::kSolvedArrangement;
    Arrangement a = solved;
    cScene55::ShiftRowForward(a, 0);
    EXPECT_EQ(a, (Arrangement{120, 118, 119, 121, 122, 123, 124, 125, 126}));
    cScene55::ShiftRowBack(a, 0);
    EXPECT_EQ(a, solved);
    cScene55::ShiftColumnForward(a, 1);
    EXPECT_EQ(a, (Arrangement{118, 125, 120, 121, 119, 123, 124, 122, 126}));
    cScene55::ShiftColumnBack(a, 1);
    EXPECT_EQ(a, solved);
    // Column 2 is cells 2, 5 and 8. Going back, 120,123,126 becomes 123,126,120: the top tile
    // wraps to the bottom.
    cScene55::ShiftColumnBack(a, 2);
    EXPECT_EQ(a, (Arrangement{118, 119, 123, 121, 122, 126, 124, 125, 120}));
}

TEST_F(cScene55Test, StateTextsOutsideNineDistinctTilesGiveTheStartArrangement)
{
    const Arrangement start = cScene55::kStartArrangement;
    // A text is taken whole or not at all. The space after a semicolon is optional, but a repeated
    // tile, an id outside 118 to 126, a missing row, a tenth number or commas in place of
    // semicolons brings back the start arrangement, never a partly read one.
    const struct {
        const wchar_t* text;
        Arrangement expected;
    } cases[] = {
        {L"", start},
        {L"118,119,120; 121,122,123; 124,125,126;", cScene55::kSolvedArrangement},
        {L"118,119,120;121,122,123;124,125,126;", cScene55::kSolvedArrangement},
        {L"126,125,124; 123,122,121; 120,119,118;", {126, 125, 124, 123, 122, 121, 120, 119, 118}},
        {L"118,118,120; 121,122,123; 124,125,126;", start},
        {L"1,2,3", start},
        {L"118,119,120; 121,122,123;", start},
        {L"118,119,120; 121,122,123; 124,125,127;", start},
        {L"118,119,120; 121,122,123; 124,125,126; 7", start},
        {L"118,119,120, 121,122,123, 124,125,126,", start},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cScene55::ParseState(c.text), c.expected) << std::string(c.text, c.text + std::wcslen(c.text));
    // Writing uses one fixed form, with a space after the inner semicolons and a semicolon at the
    // end. Other tests compare the saved text literally, so a change of spacing breaks them.
    EXPECT_EQ(cScene55::FormatState(cScene55::kSolvedArrangement), L"118,119,120; 121,122,123; 124,125,126;");
}

// --- Entry ---

TEST_F(cScene55Test, EntryArmsThePuzzleWithTheStartArrangementOnTheCells)
{
    OpenSound();
    EnterScene();
    const cSoundSet* set = cSoundEngine::Instance().GetCurrentSoundSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->tracks[0], 105051);
    EXPECT_EQ(set->ambience, 105012);
    ASSERT_TRUE(Recorder().Saw(EVT_SCENE_STATE_CHANGED));
    for (const sRecordedEvent& e : Recorder().All()) {
        if (e.id == EVT_SCENE_STATE_CHANGED) {
            EXPECT_EQ(e.param, 6);
        }
    }

    EXPECT_TRUE(m_scene.IsArmed());
    EXPECT_EQ(m_scene.GetArrangement(), cScene55::kStartArrangement);
    ExpectTilesOnTheirCells();
    // The solved layout of the data: cell (r, c + 1) 160 px toward -x, (r + 1, c) 135 px up.
    const Vec2 step = pixelSizeToWorld(160, 135);
    // Pixel sizes are converted first because cell centres are in world units. Columns run toward
    // -x, so cell 0 has the larger x and the difference is positive.
    EXPECT_NEAR(m_scene.GetCellCentre(0).x - m_scene.GetCellCentre(1).x, step.x, 1e-4);
    EXPECT_NEAR(m_scene.GetCellCentre(3).y - m_scene.GetCellCentre(0).y, step.y, 1e-4);
    EXPECT_EQ(Record().extrainfo, L"") << "arming reads the text and writes nothing";

    const sRecordedEvent* rect = Recorder().Last(EVT_HUD_IGNORE_RECT_ADD);
    ASSERT_NE(rect, nullptr);
    // The four groups of three share one event per group: 102 to 104 shift a column back, 105 to
    // 107 a column forward, 108 to 110 a row back and 111 to 113 a row forward. The arrows
    // themselves are hidden at rest though they take clicks; their highlights are visible but
    // fully transparent, ready to be faded in.
    for (int arrow = 102; arrow <= 113; ++arrow) {
        ExpectSpot(kGuid, arrow, arrow <= 104 ? 16014 : arrow <= 107 ? 16015 : arrow <= 110 ? 16013 : 16012,
                   EVT_CURSOR_FINGER);
        EXPECT_EQ(Part(arrow)->GetEventTag(), arrow);
        EXPECT_FALSE(Part(arrow)->IsVisible()) << arrow;
        EXPECT_TRUE(Part(arrow + 1000)->IsVisible()) << arrow;
        EXPECT_FLOAT_EQ(Alpha(arrow + 1000), 0.0f) << arrow;
    }
}

// --- Solving ---

TEST_F(cScene55Test, FivePressesSolveTheStartAndTheTilesGlowInTurn)
{
    OpenSound();
    EnterScene();
    // From the start, 109 turns row 1 into 121,124,119; 104 turns column 0 into 121,123,118; 109
    // turns row 1 into 124,119,123; 103 turns column 1 into 119,122,125. That leaves only column
    // 0, reading 121,124,118, one step forward from solved.
    for (int arrow : {109, 104, 109, 103})
        PressAndSlide(arrow);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolved));
    // Cleared just before the last press, so that the frame checked below counts from that press
    // and the earlier slides' events are out of the way.
    Recorder().Clear();
    Press(105);
    ASSERT_GE(RunUntil(cScene55::kEvtSolved, 1.0), 0.0);
    EXPECT_NEAR(FrameOf(cScene55::kEvtSolved, -1), 30, 1) << "the win test waits for the slide's end";
    EXPECT_EQ(m_scene.GetArrangement(), cScene55::kSolvedArrangement);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene55::kSoundSolved));
    EXPECT_TRUE(Bit(cScene55::kBitSolved));
    EXPECT_TRUE(cScene55::IsSolved());
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    EXPECT_EQ(Record().extrainfo, L"118,119,120; 121,122,123; 124,125,126;");
    // Kept as the zero point for the frame checks that follow, which measure from the announcement
    // and not from the press.
    const int solved = FrameOf(cScene55::kEvtSolved, -1);

    // Each glow flashes once: out to full and back.
    float brightest[9] = {};
    // The glows are dark again by the end, so the peak has to be sampled while the frames run. The
    // condition doubles as that sampler: index i watches glow 1618 + i, which belongs to tile 118
    // + i.
    ASSERT_GE(RunUntilTrue(
                  [&] {
                      for (int i = 0; i < 9; ++i)
                          brightest[i] = std::max(brightest[i], Alpha(1618 + i));
                      return Recorder().Saw(cScene55::kEvtSolvedShown);
                  },
                  2.5),
              0.0);
    // Glows on the rim from cell 0 round to cell 3 every 0.05 s from 0.7 s, the centre last.
    const int order[] = {1618, 1619, 1620, 1623, 1626, 1625, 1624, 1621, 1622};
    // At 60 frames a second 0.7 s is 42 frames and 0.05 s is 3, so the first glow starts at frame
    // 42 and the centre, i = 8, at 42 + 24 = 66.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(FrameOf(cScene55::kEvtFadeIn, order[i]) - solved, 42 + 3 * i, 1) << order[i];
    for (int tile = 118; tile <= 126; ++tile) {
        EXPECT_TRUE(Part(tile + 1500)->IsVisible());
        // The glow must lie over its tile's present place, which differs from where the tile stood
        // on entry.
        EXPECT_NEAR(Part(tile + 1500)->GetPosition()->x, Part(tile)->GetPosition()->x, 1e-5);
        EXPECT_NEAR(Part(tile + 1500)->GetPosition()->y, Part(tile)->GetPosition()->y, 1e-5);
        EXPECT_GT(brightest[tile - 118], 0.9f) << tile;
        EXPECT_NEAR(Alpha(tile + 1500), 0.0f, 1e-3) << tile;
    }
    // Each highlight fades in at once and again at 0.7 s.
    int highlights = 0;
    for (const sRecordedEvent& e : Recorder().All())
        highlights += e.id == cScene55::kEvtFadeIn && e.param >= 1102 && e.param <= 1113;
    // Twelve highlights times two fades.
    EXPECT_EQ(highlights, 24);
    // 114 frames are 1.9 s, well after the last glow starts at 1.1 s.
    EXPECT_NEAR(FrameOf(cScene55::kEvtSolvedShown, -1) - solved, 114, 1);
    // The flow then disarms the puzzle.
    EXPECT_TRUE(Recorder().Saw(cScene55::kEvtDisarm));
    EXPECT_FALSE(m_scene.IsArmed());
    EXPECT_EQ(EnabledAmong(102, 113), 0);
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_IGNORE_RECTS_CLEAR));
    EXPECT_EQ(Recorder().Count(cScene55::kEvtSolved), 1);
}

// The solved picture takes no slide: the data disarms the arrows as the solve is announced, and a
// press that still reaches the scene (queued before, or sent by the data) moves nothing and
// saves nothing.
TEST_F(cScene55Test, AnArrowPressedJustAfterTheSolvingSlideLeavesTheSolvedPicture)
{
    EnterScene();
    for (int arrow : {109, 104, 109, 103})
        PressAndSlide(arrow);
    ASSERT_FALSE(HasFatalFailure());
    Press(105);
    ASSERT_GE(RunUntil(cScene55::kEvtSolved, 1.0), 0.0);
    const std::wstring solved = Record().extrainfo;
    EXPECT_EQ(solved, cScene55::FormatState(cScene55::kSolvedArrangement));
    EXPECT_EQ(EnabledAmong(102, 113), 0);
    // One arrow each for column forward, row forward and column back. Click is used because Press
    // would stop at the disabled arrow, and each wait is long enough for a slide to finish if one
    // had started.
    for (int arrow : {105, 111, 102}) {
        Click(kGuid, arrow);
        Run(0.55);
    }
    EXPECT_EQ(m_scene.GetArrangement(), cScene55::kSolvedArrangement);
    EXPECT_EQ(Record().extrainfo, solved);
    ExpectTilesOnTheirCells();
    EXPECT_TRUE(Bit(cScene55::kBitSolved));
    EXPECT_EQ(EnabledAmong(102, 113), 0);
    EXPECT_EQ(Recorder().Count(cScene55::kEvtSolved), 1);
}

// Two rows slide at once and the picture comes whole at the first one's end: the second one's
// end gives no arrow back and announces no second solve.
TEST_F(cScene55Test, ARowStillSlidingWhenThePictureComesWholeGivesNoArrowBack)
{
    // Row 1 becomes 122,123,121 and row 2 becomes 125,126,124, so one forward step on each, arrows
    // 112 and 113, makes the picture whole.
    Arrangement twoRowsOut = cScene55::kSolvedArrangement;
    cScene55::ShiftRowBack(twoRowsOut, 1);
    cScene55::ShiftRowBack(twoRowsOut, 2);
    Record().extrainfo = cScene55::FormatState(twoRowsOut);
    EnterScene();
    Press(112);
    Run(0.25);
    Press(113);
    // The arrangement is whole from the second press on, but the win is tested when a slide ends.
    // The first slide ends 0.25 s after the second press, inside the 0.4 s allowed, while row 2
    // still has about 0.25 s to go.
    ASSERT_GE(RunUntil(cScene55::kEvtSolved, 0.4), 0.0);
    EXPECT_TRUE(Part(113)->GetUserFlag(cScene55::kFlagSliding));
    Run(0.5);
    EXPECT_EQ(Recorder().Count(cScene55::kEvtSolved), 1);
    EXPECT_EQ(EnabledAmong(102, 113), 0);
    EXPECT_FALSE(Part(113)->GetUserFlag(cScene55::kFlagSliding));
    EXPECT_FALSE(Part(113)->IsVisible());
    ExpectTilesOnTheirCells();
}

// What checks from outside read of the puzzle: the arrows are its board, all disabled once it is
// solved, and the layout a reset saves is the start layout. A reset during a slide ends the
// slide on the spot: no late end gives its arrows back over the new layout.
TEST_F(cScene55Test, TheLifecycleKnowsTheBoardTheLayoutsAndTheSlides)
{
    const cPuzzleLifecycle* puzzle = cPuzzleLifecycle::Of(&m_scene);
    ASSERT_NE(puzzle, nullptr);
    EnterScene();
    ASSERT_TRUE(puzzle->HasPuzzle());
    EXPECT_FALSE(puzzle->IsSolved());
    std::vector<iGUIComponent*> board;
    puzzle->GetBoard(board);
    std::vector<iGUIComponent*> arrows;
    for (int arrow = 102; arrow <= 113; ++arrow)
        arrows.push_back(Part(arrow));
    // Comparing vectors also fixes the order: the board lists the arrows by rising id.
    EXPECT_EQ(board, arrows);
    ASSERT_TRUE(puzzle->HasLayoutText());

    Press(112);
    EXPECT_TRUE(puzzle->IsAnyRunning());
    // The layout is saved at the press, so the saved text already differs from the start while the
    // tiles are still moving.
    EXPECT_NE(puzzle->GetSavedLayoutText(), puzzle->GetStartLayoutText());
    Run(0.2);
    // Cleared before the reset so that an end event seen later could only come from the slide that
    // the reset cut short.
    Recorder().Clear();
    Post(cScene55::kEvtReset);
    EXPECT_FALSE(puzzle->IsAnyRunning());
    EXPECT_EQ(puzzle->GetSavedLayoutText(), puzzle->GetStartLayoutText());
    // Together with the 0.2 s before the reset this passes the moment when the slide would have
    // ended.
    Run(0.55);
    EXPECT_FALSE(Recorder().Saw(cScene55::kEvtRowForwardEnd));
    EXPECT_FALSE(Part(112)->GetUserFlag(cScene55::kFlagSliding));
    EXPECT_EQ(EnabledAmong(102, 113), 12);
    ExpectTilesOnTheirCells();

    Post(cScene55::kEvtSolveNow);
    EXPECT_TRUE(puzzle->IsSolved());
    for (const iGUIComponent* c : board)
        EXPECT_FALSE(c->IsEnabled()) << c->GetId();
}

// Row 1 is one step out (a whole picture saved unsolved would be solved on entry), so that arrow
// 12 completes the picture at the end.
TEST_F(cScene55Test, ArrowElevenShiftsRowZeroAndSavesAtThePressAndTenPutsItBack)
{
    Arrangement rowOneOut = cScene55::kSolvedArrangement;
    cScene55::ShiftRowBack(rowOneOut, 1);
    // Row 1 is 121,122,123 shifted back once. Writing the text out by hand also checks the parser
    // against ShiftRowBack in the next comparison.
    Profile().Get().GetSceneRecord(kScene).extrainfo = L"118,119,120; 122,123,121; 124,125,126;";
    OpenSound();
    EnterScene();
    EXPECT_EQ(m_scene.GetArrangement(), rowOneOut);
    EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolved)) << "arming never tests the win";

    Press(111);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene55::kSoundRow));
    // Tile 120 wraps from cell 2 to cell 0. The record holds the new order before any frame has
    // run, so leaving mid-slide loses no move.
    EXPECT_EQ(Record().extrainfo, L"120,118,119; 122,123,121; 124,125,126;");
    const Arrangement shifted = m_scene.GetArrangement();
    EXPECT_EQ((std::vector<int>{shifted[0], shifted[1], shifted[2]}), (std::vector<int>{120, 118, 119}));
    // The line's arrows wait for the slide; the other rows do not.
    EXPECT_FALSE(Enabled(111));
    EXPECT_FALSE(Enabled(110));
    EXPECT_TRUE(Part(111)->IsVisible());
    EXPECT_TRUE(Part(111)->GetUserFlag(cScene55::kFlagSliding));
    EXPECT_TRUE(Enabled(112));
    // The wrapped tile's copy leaves as the tile comes in at the other end.
    EXPECT_TRUE(Part(1120)->IsVisible());
    Run(0.55);
    ExpectTilesOnTheirCells();
    // 1120 is the copy of the wrapped tile 120. It is needed only while the slide runs, as is the
    // visible arrow.
    EXPECT_FALSE(Part(1120)->IsVisible());
    EXPECT_FALSE(Part(111)->IsVisible());
    EXPECT_TRUE(Enabled(111));
    EXPECT_TRUE(Enabled(110));

    Press(110);
    EXPECT_EQ(Record().extrainfo, L"118,119,120; 122,123,121; 124,125,126;");
    Run(0.55);
    ExpectTilesOnTheirCells();

    Recorder().Clear();
    Press(112);
    EXPECT_EQ(Record().extrainfo, L"118,119,120; 121,122,123; 124,125,126;");
    EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolved)) << "not at the press";
    // 0.45 s is 27 frames, just short of the slide's 30, so the picture is already whole in the
    // record but not yet announced.
    Run(0.45);
    EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolved));
    ASSERT_GE(RunUntil(cScene55::kEvtSolved, 0.2), 0.0);
    EXPECT_NEAR(FrameOf(cScene55::kEvtSolved, -1), 30, 1);
    ExpectTilesOnTheirCells();
}

// A column crosses the three rows, so a column shift during a row slide would take hold of a tile
// still in motion. Rows do not share tiles and may slide together. Columns therefore come back at
// the end of the last running row, not of the first.
TEST_F(cScene55Test, ColumnArrowsStayDisabledUntilTheLastRowSlideEnds)
{
    EnterScene();
    Press(112);
    EXPECT_EQ(EnabledAmong(102, 107), 0);
    Run(0.25);
    Press(113); // another row may slide meanwhile
    EXPECT_EQ(EnabledAmong(102, 107), 0);
    // Now 0.55 s after the first press and 0.3 s after the second: row 1 has ended, and row 2 ends
    // at 0.75 s.
    Run(0.3);
    EXPECT_TRUE(Enabled(112)) << "the first row's slide ended";
    EXPECT_EQ(EnabledAmong(102, 107), 0) << "row 2 still slides";
    Run(0.25);
    EXPECT_EQ(EnabledAmong(102, 107), 6);
    EXPECT_EQ(EnabledAmong(108, 113), 6);
    ExpectTilesOnTheirCells();

    // And the other way round.
    Press(106);
    EXPECT_EQ(EnabledAmong(108, 113), 0);
    Run(0.55);
    EXPECT_EQ(EnabledAmong(108, 113), 6);
    ExpectTilesOnTheirCells();
}

TEST_F(cScene55Test, ADataSlideWithoutAPressSlidesSilently)
{
    OpenSound();
    EnterScene();
    // Posts the shift directly, without a click on the arrow. The tiles move as for a press, but
    // the column sound stays off.
    Post(cScene55::kEvtColumnForward, nullptr, 105);
    EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(cScene55::kSoundColumn));
    Arrangement expected = cScene55::kStartArrangement;
    cScene55::ShiftColumnForward(expected, 0);
    EXPECT_EQ(m_scene.GetArrangement(), expected);
    // A row event for a column arrow names no row.
    Post(cScene55::kEvtRowForward, nullptr, 105);
    // RowOfArrow gives -1 for 105, so the event must leave the arrangement untouched.
    EXPECT_EQ(m_scene.GetArrangement(), expected);
    Run(0.55);
    ExpectTilesOnTheirCells();
}

// --- Hover ---

TEST_F(cScene55Test, HoverLightsTheArrowAndItsTwinAndADisabledArrowCountsAsNotHovered)
{
    EnterScene();
    PointAt(111);
    // Leaves time for the highlight fade to settle at its hover level, half of full alpha.
    Run(0.55);
    EXPECT_TRUE(Part(111)->GetUserFlag(cScene55::kFlagHover));
    EXPECT_NEAR(Alpha(1111), 0.5f, 1e-3);
    EXPECT_NEAR(Alpha(1110), 0.5f, 1e-3) << "the twin lights too";
    EXPECT_FLOAT_EQ(Alpha(1112), 0.0f);

    PointAway();
    Run(0.55);
    EXPECT_FALSE(Part(111)->GetUserFlag(cScene55::kFlagHover));
    EXPECT_NEAR(Alpha(1111), 0.0f, 1e-3);
    EXPECT_NEAR(Alpha(1110), 0.0f, 1e-3);

    // A column slide disables the row arrows: the pointer on 112 lights nothing.
    Press(104);
    // The pointer is set while the row arrows are disabled and does not move again, so the hover
    // found at the end has to come from the arrow being enabled, not from a new movement.
    PointAt(112);
    Run(0.2);
    EXPECT_FALSE(Part(112)->GetUserFlag(cScene55::kFlagHover));
    EXPECT_FLOAT_EQ(Alpha(1112), 0.0f);
    Run(0.4); // the slide ends and the arrow takes the pointer again
    EXPECT_TRUE(Part(112)->GetUserFlag(cScene55::kFlagHover));
}

// --- Reset and solve at once ---

TEST_F(cScene55Test, ResetAndSolveAtOnceLayTheTilesAndOnlySolvingTestsTheWin)
{
    OpenSound();
    EnterScene();
    PressAndSlide(112);
    ASSERT_FALSE(HasFatalFailure());
    // The effects of Post are checked with no frame in between, so the reset has to lay the tiles,
    // save and free the arrows within the call.
    Post(cScene55::kEvtReset);
    EXPECT_EQ(m_scene.GetArrangement(), cScene55::kStartArrangement);
    EXPECT_EQ(Record().extrainfo, L"118,125,120; 119,121,124; 123,122,126;");
    ExpectTilesOnTheirCells();
    for (int tile = 118; tile <= 126; ++tile) {
        EXPECT_FALSE(Enabled(tile));
        // The copies stay in view above zero time to fade the former picture out while the tiles
        // already stand in their new places.
        EXPECT_TRUE(Part(tile + 1000)->IsVisible());
    }
    EXPECT_EQ(EnabledAmong(102, 113), 12);
    EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolved));
    Run(0.55);
    EXPECT_NEAR(Alpha(1118), 0.0f, 1e-3) << "the old picture faded away";

    Post(cScene55::kEvtSolveNow);
    EXPECT_EQ(m_scene.GetArrangement(), cScene55::kSolvedArrangement);
    EXPECT_EQ(Record().extrainfo, L"118,119,120; 121,122,123; 124,125,126;");
    ExpectTilesOnTheirCells();
    EXPECT_TRUE(Recorder().Saw(cScene55::kEvtSolved));
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(cScene55::kSoundSolved));
    EXPECT_TRUE(Bit(cScene55::kBitSolved));
}

// --- The generic events of the data ---

TEST_F(cScene55Test, GenericEventsActOnTheNamedComponent)
{
    EnterScene();
    const int tile = 122;
    Post(cScene55::kEvtDisable, nullptr, 102);
    EXPECT_FALSE(Enabled(102));
    Post(cScene55::kEvtEnable, nullptr, 102);
    EXPECT_TRUE(Enabled(102));
    Post(cScene55::kEvtHide, nullptr, tile);
    EXPECT_FALSE(Part(tile)->IsVisible());
    // Lowered first so that the next check proves that showing also restores full alpha.
    Part(tile)->SetAlpha(0.2f);
    Post(cScene55::kEvtShow, nullptr, tile);
    EXPECT_TRUE(Part(tile)->IsVisible());
    EXPECT_FLOAT_EQ(Alpha(tile), 1.0f);
    // The data's fades go out and back, a flash, and tell their end.
    Post(cScene55::kEvtFadeOut, nullptr, tile);
    // About halfway the fade is near its lowest; the further 0.3 s brings it back to full.
    Run(0.25);
    EXPECT_LT(Alpha(tile), 0.1f);
    Run(0.3);
    EXPECT_NEAR(Alpha(tile), 1.0f, 1e-3);
    EXPECT_TRUE(Recorder().Saw(cScene55::kEvtFadeDone));
    // The quick fades go one way and stay there, unlike the flash above: out ends at 0, in ends at
    // 1.
    Post(cScene55::kEvtFadeOutQuick, nullptr, 1118);
    EXPECT_TRUE(Part(1118)->IsVisible());
    Run(0.55);
    EXPECT_NEAR(Alpha(1118), 0.0f, 1e-3);
    Post(cScene55::kEvtFadeInQuick, nullptr, 1118);
    Run(0.55);
    EXPECT_NEAR(Alpha(1118), 1.0f, 1e-3);
}

// --- Visits ---

TEST_F(cScene55Test, ASecondVisitRestoresTheArrangementFromTheRecord)
{
    EnterScene();
    PressAndSlide(109);
    PressAndSlide(104);
    ASSERT_FALSE(HasFatalFailure());
    const Arrangement left = m_scene.GetArrangement();
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    EXPECT_EQ(m_scene.GetArrangement(), left);
    ExpectTilesOnTheirCells();
    // Three presses from here still solve it.
    for (int arrow : {109, 103, 105})
        PressAndSlide(arrow);
    EXPECT_TRUE(Recorder().Saw(cScene55::kEvtSolved));
}

// Also a record whose solved picture a late press scrambled shows it whole; its arrows take no
// press.
TEST_F(cScene55Test, ReenteringASolvedPuzzleShowsItSolvedAndStaysSilent)
{
    OpenSound();
    Profile().Bit(kScene, cScene55::kBitSolved);
    // The second text has row 0 shifted forward once. The solved bit outweighs the text, so both
    // must show the whole picture.
    for (const wchar_t* text : {L"118,119,120; 121,122,123; 124,125,126;", L"120,118,119; 121,122,123; 124,125,126;"}) {
        SCOPED_TRACE(std::string(text, text + std::wcslen(text)));
        Record().extrainfo = text;
        Recorder().Clear();
        EnterScene();
        // Longer than the 1.9 s of the glow sequence, so a late announcement would have been
        // recorded.
        Run(2.5);
        EXPECT_EQ(m_scene.GetArrangement(), cScene55::kSolvedArrangement);
        ExpectTilesOnTheirCells();
        EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolved));
        EXPECT_FALSE(cSoundEngine::Instance().IsSfxPlaying(cScene55::kSoundSolved));
        EXPECT_TRUE(Bit(cScene55::kBitSolved));
        EXPECT_FALSE(m_scene.IsArmed());
        EXPECT_EQ(EnabledAmong(102, 113), 0);
        LeaveScene();
    }
}

// --- The judgement ---

// A leave, by the map or the back button, during the slide that makes the picture whole: the
// puzzle is solved as the scene goes, and the next entry shows the whole picture with its bit set,
// silent, disarmed and taking no press.
TEST_F(cScene55Test, LeavingDuringTheSolvingSlideSolvesThePuzzle)
{
    // Column 0 becomes 121,124,118, and arrow 105 brings it back with one step forward.
    Arrangement oneSlideLeft = cScene55::kSolvedArrangement;
    cScene55::ShiftColumnBack(oneSlideLeft, 0);
    const struct {
        const char* what;
        double after;
        bool byBack;
    } cases[] = {
        {"one frame into the slide, by the map", kFrameStep, false},
        {"halfway through the slide, by the map", 0.25, false},
        {"as the slide ends, by the back button", 0.48, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves the record whole and solved, so text and bit are both set back;
        // otherwise entry would disarm the arrows and the press would fail.
        Record().extrainfo = cScene55::FormatState(oneSlideLeft);
        Record().SetBit(cScene55::kBitSolved, false);
        EnterScene();
        Press(105);
        Run(c.after);
        // The press has already made the arrangement whole, but the slide has not ended, so at
        // this point the solve is still unannounced. The longest wait, 0.48 s, stops about one
        // frame short of the end.
        ASSERT_EQ(m_scene.GetArrangement(), cScene55::kSolvedArrangement);
        ASSERT_FALSE(Recorder().Saw(cScene55::kEvtSolved));
        if (c.byBack) {
            // The recorded param is the event to send when going back, so the test posts what the
            // scene registered and not a fixed id.
            const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
            ASSERT_NE(back, nullptr);
            Post(back->param);
        }
        LeaveScene();
        EXPECT_TRUE(Bit(cScene55::kBitSolved));
        EXPECT_TRUE(cScene55::IsSolved());

        Recorder().Clear();
        EnterScene();
        Run(2.5);
        ExpectSolvedPicture();
        LeaveScene();
    }
}

// Entering judges the picture the record keeps: a whole one saved with the bit clear is solved.
TEST_F(cScene55Test, AWholePictureSavedUnsolvedIsSolvedOnEntry)
{
    // The bit is left clear on purpose: only the text says the picture is whole. The first entry
    // has to set the bit, and the second finds it set.
    Record().extrainfo = cScene55::FormatState(cScene55::kSolvedArrangement);
    EnterScene();
    Run(2.5);
    EXPECT_TRUE(Bit(cScene55::kBitSolved));
    ExpectSolvedPicture();
    LeaveScene();

    Recorder().Clear();
    EnterScene();
    Run(2.5);
    ExpectSolvedPicture();
}

TEST_F(cScene55Test, ReleaseDropsOnlyTheScenesOwnEventsAndLeavesNothingPending)
{
    OpenSound();
    // Declared outside the loop because the queue is given only its address, which must stay valid
    // until the delayed event is delivered.
    const ZoomRequest zoom{103100, -1};
    const struct {
        const char* what;
        double seconds;
        bool solve;
    } cases[] = {
        {"mid-slide", 0.2, false},
        {"while the tiles glow", 0.8, true},
    };
    // The solving case has to come last: it leaves the record solved, and the press of 111 needs
    // an armed puzzle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder().Clear();
        EnterScene();
        if (c.solve)
            Post(cScene55::kEvtSolveNow);
        else
            Press(111);
        // 0.2 s falls inside the slide; 0.8 s falls after the first glow starts at 0.7 s and
        // before the sequence ends at 1.9 s, so both leaves happen with work in progress.
        Run(c.seconds);
        // These two events are not the scene's own. Their 0.5 s delay keeps them queued across the
        // leave, and the 0.6 s run afterwards lets them arrive.
        cEventQueue::Instance().Post(EVT_OPEN_ZOOM, const_cast<ZoomRequest*>(&zoom), -1, 0.5f);
        cEventQueue::Instance().Post(EVT_TUTORIAL_CLOSED, nullptr, -1, 0.5f);
        LeaveScene();
        EXPECT_EQ(Recorder().Last(EVT_FOOTSTEPS)->param, 5);
        ExpectNothingPending();
        Run(0.6);
        EXPECT_TRUE(Recorder().Saw(EVT_OPEN_ZOOM)) << "the HUD's close-up still opens";
        EXPECT_TRUE(Recorder().Saw(EVT_TUTORIAL_CLOSED)) << "the tutorial still closes";
        EXPECT_FALSE(Recorder().Saw(cScene55::kEvtSolvedShown));
        EXPECT_FALSE(m_scene.IsArmed() && Gui().FindGroup(kGuid));
    }
}

TEST_F(cScene55Test, TheHintIsTheInstruction)
{
    EnterScene();
    AskHint();
    // Compared word for word, so a change to the hint text has to be made here too.
    EXPECT_EQ(LastText(), L"Shift the rows and columns with the arrows until the picture of the forest is whole.");
}

} // namespace
