/*
 * Drives a whole cScene69 through its puzzle of two rows of nine pieces and checks what it shows,
 * saves and posts. A test prepares profile bits and the record's text while the scene is closed,
 * because the entry is what reads them, then enters, sends presses and drops as events, and
 * advances time by frames. Results are read from the scene's cells, the GUI components, the record
 * and the list of recorded events. That list keeps growing until it is cleared, so tests clear it
 * just before the action they judge. Leaving and entering again within one test shows what
 * survives in the record alone.
 */
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HintAnswer.h"
#include "support/scenekit/HudStandIns.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/scene69/cScene69.h"
#include "game/state/TaskPopupParams.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene69;
constexpr int kScene = 69;
constexpr int kGuid = S::kGuid;
// Expected twice over: as the parameter of the back target events, and as the event that follows
// EVT_BACK after its delay.
constexpr int kGoToScene23 = 110106;
// The saved form of a full board: nine flags for row 0, then nine for row 1, separated by commas,
// with a semicolon closing each row.
const std::wstring kAllPlaced = L"1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1;";

// The fixture adds to the data-driven base a pointer that can be placed at will, readers for the
// task bubble and the sparkles, and a drag made of the same events a player's drag would cause.
// Its helpers look cells up by row and column and take component ids from the scene's own table,
// so a test names no component id for a piece.
class cScene69Test : public DataDrivenSceneTest<cScene69> {
protected:
    void SetUp() override
    {
        DataDrivenSceneTest<cScene69>::SetUp();
        InstallGameParts(0);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // against a scene without its data.
        ASSERT_GT(WriteSceneFiles(), 0);
        cEventQueue::Instance().AddListener(&CollectAsTheHudDoes);
    }

    // The mark is a bit in the record of scene 23, not of this scene; the shift brings it to the
    // lowest place and the mask drops its neighbours.
    bool Scene23Marked() { return (Record(23).map_sceneDiscoveredInterests >> S::kScene23Mark) & 1; }
    const S::Cell& Cell(int row, int column) { return m_scene.GetCell(row, column); }
    Vec2 Centre(int id) { return Find(kGuid, id)->GetCentre(); }

    // Null when no bubble has been recorded since the last clear, so a test that reads its fields
    // asserts the pointer first.
    const TaskPopupParams* LastBubble()
    {
        const sRecordedEvent* e = Recorder().Last(EVT_TASK_BUBBLE);
        return e ? e->Payload<TaskPopupParams>() : nullptr;
    }
    std::wstring LastBubbleText()
    {
        // A missing bubble becomes a readable word rather than a null access, and a comparison
        // with a table text then fails with a clear message.
        const TaskPopupParams* bubble = LastBubble();
        return bubble ? bubble->text : L"(none)";
    }
    // The number is the count of pieces placed in the row in play: task0 belongs to an untouched
    // row, task9 to a full one.
    std::wstring Text(int n)
    {
        return m_scene.GetTextTable().Get((L"task" + std::to_wstring(n)).c_str());
    }
    // Gives the position of the first match, or -1 if there is none. The wildcard for the
    // parameter is -2 because -1 is a real parameter that many events carry. Positions are
    // compared to prove order, so check a result that must be the smaller one for -1 first.
    int IndexOf(int id, int param = -2)
    {
        const auto& all = Recorder().All();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].id == id && (param == -2 || all[i].param == param))
                return static_cast<int>(i);
        return -1;
    }

    // A press on the piece of the current row, the pointer moved to the world point and let go.
    void Drag(int row, int column, Vec2 to)
    {
        iGUIComponent* piece = Find(kGuid, Cell(row, column).piece);
        ASSERT_NE(piece, nullptr);
        // The ASSERT lines leave only this helper, not the calling test, whose later expectations
        // still run.
        ASSERT_TRUE(piece->IsEnabled());
        // The press is posted by hand below, so this confirms that the piece itself would send
        // that same event when pressed.
        ASSERT_EQ(piece->GetPressEvent(0.0f, 0.0f), S::kEvtPickUp);
        m_pointer.PointAt(piece->GetCentre());
        // The tag is the piece's column, which is how the scene learns which piece of the current
        // row was taken.
        Post(S::kEvtPickUp, piece, piece->GetEventTag());
        // One frame with the pointer still on the piece lets the drag begin there; the next, after
        // the move, lets the piece follow before the button is released.
        Frame(kFrameStep);
        m_pointer.PointAt(to);
        Frame(kFrameStep);
        // No frame follows the release. Callers expect the placement at once, while the row-solved
        // event needs one more frame, which they run themselves.
        Post(EVT_MOUSE_LEFT_UP);
    }
    void DropOnTarget(int row, int column) { Drag(row, column, Centre(Cell(row, column).target)); }
    // Eight pieces of row 0 placed in the record, all but the column.
    void EightOfRow0Placed(int missing)
    {
        // With 4 missing, the loop yields 1,1,1,1,0,1,1,1,1; and the empty second row is appended.
        // Call it before EnterScene, since the scene restores its pieces on entry.
        std::wstring text;
        for (int c = 0; c < S::kColumns; ++c)
            text += std::wstring(c == missing ? L"0" : L"1") + (c + 1 < S::kColumns ? L"," : L";");
        Record().extrainfo = text + L"0,0,0,0,0,0,0,0,0;";
    }
    // Returns the window id of each sparkle aimed at the spot, repeats included, so comparing with
    // a one-element list also catches a sparkle shown twice.
    std::vector<int> SparkleWindows(int spot)
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : Recorder().All()) {
            const cSparkleInfo* s = e.id == EVT_SHOW_SPARKLE ? e.Payload<cSparkleInfo>() : nullptr;
            if (s && s->target && s->target->GetId() == spot)
                ids.push_back(s->sparkleWindow->GetId());
        }
        return ids;
    }
    // Playable means that the whole row is still free: each piece must be enabled, so a row with
    // some pieces already placed fits neither form. Not playable covers both a solved row and one
    // waiting its turn; in both the pieces are hidden and the targets stay visible.
    void ExpectRowPlayable(int row, bool playable)
    {
        for (int c = 0; c < S::kColumns; ++c) {
            const S::Cell& cell = Cell(row, c);
            EXPECT_EQ(Enabled(cell.piece), playable) << row << "," << c;
            EXPECT_EQ(Visible(cell.piece), playable) << row << "," << c;
            EXPECT_FALSE(Visible(cell.copy)) << row << "," << c;
            EXPECT_FALSE(Enabled(cell.copy)) << row << "," << c;
            if (playable) {
                EXPECT_EQ(Find(kGuid, cell.piece)->GetEventTag(), c);
                EXPECT_FALSE(Enabled(cell.target)) << row << "," << c;
            } else {
                EXPECT_TRUE(Visible(cell.target)) << row << "," << c;
            }
        }
    }

    // Supplies the position during a drag, as the posted press and release carry none.
    TestPointer m_pointer;
};

// --- Entry ---

TEST_F(cScene69Test, AFirstEntryPlaysRow0AndMarksScene23)
{
    EnterScene();
    ExpectRowPlayable(0, true);
    ExpectRowPlayable(1, false);
    EXPECT_EQ(m_scene.CurrentRow(), 0);
    EXPECT_EQ(LastBubbleText(), Text(0));
    // Without this, a missing table entry could let the comparison above pass on two empty
    // strings.
    EXPECT_FALSE(Text(0).empty());
    const TaskPopupParams* bubble = LastBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->show);
    EXPECT_FALSE(bubble->crossFade);
    EXPECT_TRUE(Scene23Marked());
    // The puzzle is open: the hidden-object back target, no location mode.
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET_HO);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, kGoToScene23);
    EXPECT_FALSE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    // A close-up reports its location (the map marks post theirs with -1).
    int reported = 0;
    for (const sRecordedEvent& e : Recorder().All())
        if (e.id == EVT_SCENE_STATE_CHANGED && e.param != -1)
            reported = e.param;
    // The location reported is 23, the scene the back button leads to, and not the close-up's own
    // number.
    EXPECT_EQ(reported, 23);
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionStart));
    // The homes are the copies' centres.
    EXPECT_FLOAT_EQ(Cell(1, 8).home.x, Centre(Cell(1, 8).copy).x);
    EXPECT_FLOAT_EQ(Cell(1, 8).home.y, Centre(Cell(1, 8).copy).y);
}

TEST_F(cScene69Test, TheBackButtonLeadsToScene23AfterHalfASecond)
{
    EnterScene();
    Recorder().Clear();
    Post(EVT_BACK);
    EXPECT_FALSE(Recorder().Saw(kGoToScene23));
    // The two runs bracket the delay: nothing at 0.45 seconds, the event by 0.55, which leaves
    // room for the frame steps on either side of 0.5.
    Run(0.45);
    EXPECT_FALSE(Recorder().Saw(kGoToScene23));
    Run(0.1);
    EXPECT_TRUE(Recorder().Saw(kGoToScene23));
}

// --- The record's text ---

TEST_F(cScene69Test, TheTextRestoresThePlacedPiecesAndADamagedOneStopsAtTheFault)
{
    // Only 0 and 1 are valid flags. Reading stops at the first other character or number and keeps
    // what came before, so 0,1,7,1 leaves column 1 placed and ignores the ones after the 7. A text
    // that merely ends early is no fault: 1,1,0,1 restores columns 0, 1 and 3.
    const struct {
        const wchar_t* text;
        std::vector<int> row0; // placed columns of row 0
    } cases[] = {
        {L"1,0,0,1,0,0,0,0,0;0,0,0,0,0,0,0,0,0;", {0, 3}},
        {L"1,1,0,1", {0, 1, 3}},
        {L"1,1,x,1,1,1,1,1,1;", {0, 1}},
        {L"0,1,7,1,1,1,1,1,1;", {1}},
        {L"garbage", {}},
    };
    for (const auto& c : cases) {
        Record().extrainfo = c.text;
        EnterScene();
        for (int col = 0; col < S::kColumns; ++col) {
            const bool placed = std::find(c.row0.begin(), c.row0.end(), col) != c.row0.end();
            EXPECT_EQ(Cell(0, col).placed, placed ? 1 : 0) << c.text << " " << col;
            EXPECT_EQ(Enabled(Cell(0, col).piece), !placed) << c.text << " " << col;
        }
        // The bubble counts the restored pieces, so columns 0, 1 and 3 give text 3, not the text
        // of the last column.
        EXPECT_EQ(LastBubbleText(), Text(static_cast<int>(c.row0.size()))) << c.text;
        LeaveScene();
    }
}

// --- Dragging ---

TEST_F(cScene69Test, ADropOnTheTargetPlacesThePieceAndSavesTheText)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    Recorder().Clear();
    DropOnTarget(0, 0);
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundPlaced));
    EXPECT_EQ(Cell(0, 0).placed, 1);
    EXPECT_FALSE(Visible(Cell(0, 0).piece));
    EXPECT_FALSE(Enabled(Cell(0, 0).piece));
    EXPECT_FALSE(Visible(Cell(0, 0).copy));
    EXPECT_TRUE(Visible(Cell(0, 0).target));
    EXPECT_EQ(LastBubbleText(), Text(1));
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionPlaced));
    // The marker is moved onto the target that has just been filled.
    EXPECT_NEAR(Centre(S::kMarker).x, Centre(Cell(0, 0).target).x, 1e-5f);
    EXPECT_NEAR(Centre(S::kMarker).y, Centre(Cell(0, 0).target).y, 1e-5f);

    // The glow flashes over half a second: out to full and back (easing 106).
    iGUIComponent* glow = Find(kGuid, Cell(0, 0).glow);
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsVisible());
    EXPECT_LT(glow->GetAlpha(), 0.1f);
    // A quarter second is the middle of the flash, where alpha peaks; at 0.6 seconds in all it has
    // faded out again.
    Run(0.25);
    EXPECT_GT(glow->GetAlpha(), 0.9f);
    Run(0.35);
    EXPECT_LT(glow->GetAlpha(), 0.05f);
    // The glow ends by its alpha alone and stays visible as a component, so visibility can't tell
    // whether the flash is over.
    EXPECT_TRUE(glow->IsVisible());

    DropOnTarget(0, 3);
    // The text is written in column order whatever the order of the drops, and row 1 is written
    // too although it hasn't been played.
    EXPECT_EQ(Record().extrainfo, L"1,0,0,1,0,0,0,0,0;0,0,0,0,0,0,0,0,0;");
    EXPECT_EQ(LastBubbleText(), Text(2));
    const TaskPopupParams* bubble = LastBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->show);
    EXPECT_TRUE(bubble->crossFade);
    EXPECT_FALSE(Bit(S::kBitRow0Solved));
    EXPECT_EQ(Recorder().Count(S::kEvtRowSolved), 0);
}

TEST_F(cScene69Test, ADropElsewhereFliesHomeAndCountsNothing)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EnterScene();
    Recorder().Clear();
    // Onto another piece's target, then beside every target.
    for (Vec2 to : {Centre(Cell(0, 1).target), ToScenePoint(1100, 200)}) {
        Drag(0, 0, to);
        EXPECT_EQ(Cell(0, 0).placed, 0);
        EXPECT_FALSE(Recorder().Saw(S::kEvtPlace));
        // Long enough for the flight to end, so the copy can be compared with its home position.
        RunWithSound(3.0);
        EXPECT_TRUE(Recorder().Saw(S::kEvtFlewHome));
        EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundFlewHome) || Recorder().Saw(S::kEvtFlewHome));
        EXPECT_TRUE(Visible(Cell(0, 0).piece));
        EXPECT_TRUE(Enabled(Cell(0, 0).piece));
        EXPECT_NEAR(Centre(Cell(0, 0).copy).x, Cell(0, 0).home.x, 1e-4f);
        EXPECT_NEAR(Centre(Cell(0, 0).copy).y, Cell(0, 0).home.y, 1e-4f);
        // Cleared so that the first flight's event can't satisfy the check on the second drop.
        Recorder().Clear();
    }
    // A failed drop must not write the record at all; even a text of eighteen zeros would fail
    // here.
    EXPECT_TRUE(Record().extrainfo.empty());
}

// --- A row solved ---

TEST_F(cScene69Test, TheNinthPieceSolvesRow0AndShowsThePinwheel)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EightOfRow0Placed(4);
    EnterScene();
    EXPECT_TRUE(Scene23Marked());
    Recorder().Clear();
    DropOnTarget(0, 4);
    // Placing the ninth piece queues the row-solved event, and this frame delivers it.
    Frame(kFrameStep);

    // The bubble for nine before the row-solved steps.
    const int bubble = IndexOf(EVT_TASK_BUBBLE);
    const int solved = IndexOf(S::kEvtRowSolved, 0);
    ASSERT_GE(bubble, 0);
    ASSERT_GE(solved, 0);
    EXPECT_LT(bubble, solved);
    EXPECT_EQ(LastBubbleText(), Text(9));
    // If the mode event were missing, its index of -1 would be below the solved index and the
    // check would fail, so it needs no assertion of its own.
    EXPECT_LT(solved, IndexOf(EVT_PUZZLE_MODE_OFF));
    EXPECT_TRUE(sound.IsSfxPlaying(S::kSoundRowSolved));
    EXPECT_TRUE(Bit(S::kBitRow0Solved));
    EXPECT_FALSE(Bit(S::kBitBothSolved));
    EXPECT_TRUE(S::IsRow0Solved());
    // The location mode.
    const sRecordedEvent* back = Recorder().Last(EVT_SET_BACK_TARGET);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->param, kGoToScene23);
    EXPECT_TRUE(Recorder().Saw(EVT_SKIP_DISABLE));
    EXPECT_TRUE(Recorder().Saw(EVT_HUD_NORMAL_MODE));
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionRow0Solved));
    ExpectSpot(kGuid, S::kReward0Spot, S::kEvtTakeReward0, EVT_CURSOR_HAND);
    EXPECT_EQ(Find(kGuid, S::kReward0Spot)->GetDragOverEvent(0.0f, 0.0f), EVT_CURSOR_HAND);
    EXPECT_EQ(SparkleWindows(S::kReward0Spot), std::vector<int>{S::kSparkle0});
    // Solving the row clears the mark for the rest of this visit, though row 1 is still open; the
    // next entry sets it again.
    EXPECT_FALSE(Scene23Marked());
    // Row 1 waits for the next entry.
    ExpectRowPlayable(1, false);
    Run(3.0);
    EXPECT_TRUE(Visible(S::kReward0Picture));
    EXPECT_TRUE(Visible(S::kReward0Frame));
    LeaveScene();

    // A second visit restored from the record: row 1 plays, the pinwheel waits.
    EnterScene();
    EXPECT_EQ(m_scene.CurrentRow(), 1);
    ExpectRowPlayable(1, true);
    EXPECT_EQ(LastBubbleText(), Text(0));
    EXPECT_TRUE(Visible(S::kReward0Picture));
    // No time has run since the entry, so a restored reward must stand at full alpha at once
    // instead of fading in again.
    EXPECT_FLOAT_EQ(Find(kGuid, S::kReward0Frame)->GetAlpha(), 1.0f);
    EXPECT_FALSE(Visible(S::kReward0Glow));
    ExpectSpot(kGuid, S::kReward0Spot, S::kEvtTakeReward0, EVT_CURSOR_HAND);
    EXPECT_TRUE(Scene23Marked());

    // Taking it hides it and clears the mark; the next Start sets it again for the battery.
    Recorder().Clear();
    Click(kGuid, S::kReward0Spot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    // The event carries the item's component itself, not its id, so the pointers are compared.
    EXPECT_EQ(collect->data, Find(kGuid, S::kPinwheel));
    EXPECT_FALSE(Enabled(S::kReward0Spot));
    EXPECT_FALSE(Visible(S::kReward0Picture));
    EXPECT_FALSE(Scene23Marked());
    LeaveScene();
    EnterScene();
    EXPECT_TRUE(Scene23Marked());
    EXPECT_FALSE(Enabled(S::kReward0Spot));
}

// Starts with row 0 solved and its pinwheel already taken, so that only the second reward can
// appear.
TEST_F(cScene69Test, TheLastPieceOfRow1SolvesBothAndShowsTheBattery)
{
    Profile().Bit(kScene, S::kBitRow0Solved).Found(S::kPinwheel);
    Record().extrainfo = L"1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,0,1;";
    EnterScene();
    // Seventeen pieces lie on the board, but the bubble counts only the row in play, which has
    // eight.
    EXPECT_EQ(LastBubbleText(), Text(8));
    Recorder().Clear();
    DropOnTarget(1, 7);
    Frame(kFrameStep);
    EXPECT_EQ(LastBubbleText(), Text(9));
    EXPECT_EQ(Record().extrainfo, kAllPlaced);
    EXPECT_TRUE(Bit(S::kBitRow1Solved));
    EXPECT_TRUE(Bit(S::kBitBothSolved));
    EXPECT_TRUE(S::AreBothRowsSolved());
    EXPECT_TRUE(m_scene.IsActionRunning(S::kActionRow1Solved));
    ExpectSpot(kGuid, S::kReward1Spot, S::kEvtTakeReward1, EVT_CURSOR_HAND);
    EXPECT_EQ(SparkleWindows(S::kReward1Spot), std::vector<int>{S::kSparkle1});
    EXPECT_FALSE(Enabled(S::kReward0Spot));

    Click(kGuid, S::kReward1Spot);
    const sRecordedEvent* collect = Recorder().Last(EVT_COLLECT_ITEM);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->data, Find(kGuid, S::kBattery));
    EXPECT_FALSE(Enabled(S::kReward1Spot));
    LeaveScene();
    EnterScene();
    // With both rewards taken nothing is left to do here, so the entry leaves scene 23 unmarked.
    EXPECT_FALSE(Scene23Marked());
    EXPECT_FALSE(m_scene.IsPuzzleOpen());
}

// With both rows solved no row of the table is read: no bubble, no piece armed, and each
// reward's sparkle window is made once however often the view is refreshed.
TEST_F(cScene69Test, BothRowsSolvedArmNothingAndMakeEachSparkleWindowOnce)
{
    Profile().Bit(kScene, S::kBitBothSolved).Bit(kScene, S::kBitRow0Solved).Bit(kScene, S::kBitRow1Solved);
    Record().extrainfo = kAllPlaced;
    EnterScene();
    EXPECT_EQ(m_scene.CurrentRow(), S::kNoRow);
    EXPECT_FALSE(Recorder().Saw(EVT_TASK_BUBBLE));
    ExpectRowPlayable(0, false);
    ExpectRowPlayable(1, false);
    EXPECT_TRUE(Recorder().Saw(EVT_PUZZLE_MODE_OFF));
    ExpectSpot(kGuid, S::kReward0Spot, S::kEvtTakeReward0, EVT_CURSOR_HAND);
    ExpectSpot(kGuid, S::kReward1Spot, S::kEvtTakeReward1, EVT_CURSOR_HAND);
    Click(kGuid, S::kReward1Spot); // refreshes the view with the pinwheel still there
    // A further refresh on top of the click's own; a window made on each refresh would raise the
    // counts below.
    m_scene.UpdateView();
    EXPECT_EQ(CountInGroup(kGuid, S::kSparkle0), 1);
    EXPECT_EQ(CountInGroup(kGuid, S::kSparkle1), 1);
    // A piece pressed anyway is not picked up.
    Recorder().Clear();
    // No piece is enabled to press, so the event is posted directly: the scene must refuse it by
    // its own state, having no current row to look the column up in.
    Post(S::kEvtPickUp, nullptr, 0);
    EXPECT_FALSE(Recorder().Saw(EVT_DRAG_BEGIN));
    LeaveScene();

    EnterScene();
    EXPECT_EQ(CountInGroup(kGuid, S::kSparkle0), 1);
}

// Each drop judges its row at once, but a full row saved with its bit clear (an older save)
// enters solved: its bit set, its reward offered, the next row (or none) in play, never a row
// with nothing left to drag; and solved rows lie full whatever the text says.
TEST_F(cScene69Test, AFullRowSavedUnsolvedOrASolvedRowWithAnyTextEntersSolved)
{
    // Each case pairs saved bits with a text that disagrees with them or goes beyond them, and
    // names the row that must be in play after the entry.
    const struct {
        const char* name;
        std::vector<int> bits;
        std::wstring text;
        int rowInPlay;
    } cases[] = {
        {"row 0 full, unsolved", {}, L"1,1,1,1,1,1,1,1,1;0,0,0,0,0,0,0,0,0;", 1},
        {"both rows full, unsolved", {}, kAllPlaced, S::kNoRow},
        {"row 1 full, only row 0 solved", {S::kBitRow0Solved}, kAllPlaced, S::kNoRow},
        {"both solved, the text empty", {S::kBitRow0Solved, S::kBitRow1Solved, S::kBitBothSolved}, L"", S::kNoRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three bits are written for each case, clear ones included, because the entries of
        // the case before have set bits of their own.
        for (int bit : {S::kBitBothSolved, S::kBitRow0Solved, S::kBitRow1Solved})
            Profile().Bit(kScene, bit, std::find(c.bits.begin(), c.bits.end(), bit) != c.bits.end());
        Record().extrainfo = c.text;
        // The first visit corrects the record; the second starts from the corrected one and must
        // come to the same result.
        for (int visit = 0; visit < 2; ++visit) {
            EnterScene();
            EXPECT_EQ(m_scene.CurrentRow(), c.rowInPlay);
            EXPECT_TRUE(Bit(S::kBitRow0Solved));
            EXPECT_EQ(Bit(S::kBitBothSolved), c.rowInPlay == S::kNoRow);
            EXPECT_EQ(m_scene.PlacedInRow(0), S::kColumns);
            ExpectRowPlayable(0, false);
            ExpectRowPlayable(1, c.rowInPlay == 1);
            ExpectSpot(kGuid, S::kReward0Spot, S::kEvtTakeReward0, EVT_CURSOR_HAND);
            if (c.rowInPlay == S::kNoRow) {
                // The text is brought into line with the bits: in the last case an empty text
                // becomes eighteen ones.
                EXPECT_EQ(Record().extrainfo, kAllPlaced);
                EXPECT_TRUE(m_scene.PuzzleLifecycle().IsLayoutSolved());
                ExpectSpot(kGuid, S::kReward1Spot, S::kEvtTakeReward1, EVT_CURSOR_HAND);
            }
            LeaveScene();
        }
    }
}

// --- Hints ---

TEST_F(cScene69Test, TheHintFollowsTheRowsAndTheRewards)
{
    // An open row: from the first free copy to its target.
    Record().extrainfo = L"1,1,0,1,0,0,0,0,0;0,0,0,0,0,0,0,0,0;";
    // Columns 0, 1 and 3 are placed, so the first free piece is column 2, the gap, and not column
    // 4 after the last placed one.
    EnterScene();
    AskHint();
    const sRecordedEvent* hint = Recorder().Last(EVT_HINT_SHOW_POS);
    ASSERT_NE(hint, nullptr);
    const cHintTarget* target = hint->Payload<cHintTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->kind, 2);
    EXPECT_FLOAT_EQ(target->x, Centre(Cell(0, 2).copy).x);
    EXPECT_FLOAT_EQ(target->y, Centre(Cell(0, 2).copy).y);
    EXPECT_FLOAT_EQ(target->x2, Centre(Cell(0, 2).target).x);
    EXPECT_FLOAT_EQ(target->y2, Centre(Cell(0, 2).target).y);
    EXPECT_EQ(target->last, -1);
    LeaveScene();

    // A waiting pinwheel is hinted at while row 1 is still open. Once both rows are solved the
    // battery decides: while it waits the hint points to it, with or without the pinwheel, and
    // when it is taken the scene gives no hint even if the pinwheel is still there.
    const struct {
        bool row0, row1, pinwheel, battery;
        int spot; // 0: no hint here
    } cases[] = {
        {true, false, false, false, S::kReward0Spot}, // row 1 plays, the pinwheel waits
        {true, true, false, false, S::kReward1Spot},
        {true, true, true, false, S::kReward1Spot},
        {true, true, false, true, 0},
        {true, true, true, true, 0},
    };
    for (const auto& c : cases) {
        cSceneRecord& record = Record();
        record.SetBit(S::kBitRow0Solved, c.row0);
        record.SetBit(S::kBitRow1Solved, c.row1);
        if (c.pinwheel)
            Profile().Found(S::kPinwheel);
        if (c.battery)
            Profile().Found(S::kBattery);
        // With the text empty the bits alone decide: a solved row counts as full and an unsolved
        // one starts with no piece placed.
        record.extrainfo.clear();
        EnterScene();
        AskHint();
        if (c.spot) {
            ExpectHintAnswer(Recorder(), HintOn(kGuid, c.spot));
        } else {
            const sRecordedEvent* none = Recorder().Last(EVT_HINT_NONE_REDIRECT);
            ASSERT_NE(none, nullptr);
            // With nothing to show here, the hint answer names scene 23 instead.
            EXPECT_EQ(none->param, 23);
            EXPECT_FALSE(Recorder().Saw(EVT_HINT_SHOW_POS));
        }
        LeaveScene();
        // Found items outlive the visit, so they are dropped here; otherwise the pinwheel found in
        // the third case would still count in the fourth, which needs it missing.
        Profile().Get().foundInvObjects.clear();
    }
}

// --- The puzzle's lifecycle ---

// Checks from outside read the puzzle through its lifecycle: solved with both rows, the pieces as
// its board, in front while the row the entry laid out is still to solve (no puzzle mode tells),
// the record's text, and a drag as a run until its drop.
TEST_F(cScene69Test, ThePuzzleIsReadThroughItsLifecycle)
{
    const cPuzzleLifecycle& puzzle = m_scene.PuzzleLifecycle();
    EXPECT_TRUE(puzzle.HasPuzzle());
    EXPECT_FALSE(puzzle.IsShown()) << "nothing laid out before the entry";
    EightOfRow0Placed(4);
    EnterScene();
    std::vector<iGUIComponent*> board;
    puzzle.GetBoard(board);
    std::vector<iGUIComponent*> pieces;
    for (int r = 0; r < S::kRows; ++r)
        for (int c = 0; c < S::kColumns; ++c)
            pieces.push_back(Find(kGuid, Cell(r, c).piece));
    // The board lists row 0 before row 1, by column, and holds the very components of the GUI,
    // including pieces already placed.
    EXPECT_EQ(board, pieces);
    EXPECT_TRUE(puzzle.IsShown());
    EXPECT_FALSE(puzzle.IsSolved());
    EXPECT_FALSE(puzzle.IsStuck(false));
    EXPECT_EQ(puzzle.GetSavedLayoutText(), Record().extrainfo);
    EXPECT_EQ(puzzle.GetStartLayoutText(), L"");

    // The last piece held: no other piece takes a press, yet the drag runs.
    iGUIComponent* piece = Find(kGuid, Cell(0, 4).piece);
    m_pointer.PointAt(piece->GetCentre());
    Post(S::kEvtPickUp, piece, piece->GetEventTag());
    Frame(kFrameStep);
    EXPECT_TRUE(puzzle.IsAnyRunning());
    EXPECT_FALSE(puzzle.IsStuck(false));
    m_pointer.PointAt(Centre(Cell(0, 4).target));
    Frame(kFrameStep);
    Post(EVT_MOUSE_LEFT_UP);
    Frame(kFrameStep);
    EXPECT_FALSE(puzzle.IsAnyRunning());
    // Row 1 waits for the next entry: nothing is in front that could be stuck.
    EXPECT_FALSE(puzzle.IsShown());
    // One solved row isn't enough: the lifecycle calls the puzzle solved only with both.
    EXPECT_FALSE(puzzle.IsSolved());
    LeaveScene();
    EnterScene();
    EXPECT_TRUE(puzzle.IsShown());
    EXPECT_FALSE(puzzle.IsStuck(false));
    LeaveScene();

    // The bit of row 0 isn't set here because the drop above has already set it.
    Profile().Bit(kScene, S::kBitRow1Solved).Bit(kScene, S::kBitBothSolved);
    Record().extrainfo = kAllPlaced;
    EnterScene();
    EXPECT_TRUE(puzzle.IsSolved());
    EXPECT_FALSE(puzzle.IsShown());
    // Emptied first, so that the size below counts a single filling.
    board.clear();
    puzzle.GetBoard(board);
    EXPECT_EQ(board.size(), pieces.size());
    EXPECT_TRUE(std::none_of(board.begin(), board.end(), &cPuzzleLifecycle::TakesPress));
}

// --- Leaving ---

TEST_F(cScene69Test, ReleaseLeavesNothingOfTheScenePending)
{
    OpenSound();
    cSoundEngine& sound = cSoundEngine::Instance();
    EightOfRow0Placed(8);
    EnterScene();
    // Another cartridge's events beside the scene's band live on.
    cEventQueue::Instance().Post(160000, nullptr, -1, 5.0f);
    cEventQueue::Instance().Post(160007, nullptr, -1, 5.0f);
    // A piece on its way home, a row solved but not yet answered, a reward click pending.
    Drag(0, 8, ToScenePoint(1100, 200));
    // The flight must still be under way when the scene is left, or the checks on the fly-home
    // event would prove nothing.
    ASSERT_TRUE(m_scene.GetDragObject()->IsReturning());
    // Both events are delayed by a second so that they are still waiting in the queue at the
    // moment of leaving.
    cEventQueue::Instance().Post(S::kEvtRowSolved, nullptr, 0, 1.0f);
    cEventQueue::Instance().Post(S::kEvtTakeReward0, nullptr, -1, 1.0f);
    LeaveScene();

    Frame(kFrameStep); // cancelled events go at the next update
    EXPECT_TRUE(NothingOfTheScenePending(S::kEvtTakeReward0, S::kEvtRowSolved));
    EXPECT_FALSE(cEventQueue::Instance().IsPending(S::kEvtFlewHome));
    EXPECT_TRUE(cEventQueue::Instance().IsPending(160000));
    EXPECT_TRUE(cEventQueue::Instance().IsPending(160007));
    EXPECT_EQ(Gui().FindGroup(kGuid), nullptr);
    EXPECT_FALSE(Actions::ActionList::Exists());
    EXPECT_EQ(m_scene.GetDragObject(), nullptr);
    const sRecordedEvent* steps = Recorder().Last(EVT_FOOTSTEPS);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->param, 2);
    RunWithSound(0.1);
    // Relies on the sound ids running without a gap from the pick-up sound to the row-solved one;
    // the short run before it gives the sound engine time to let them go.
    for (int id = S::kSoundPickUp; id <= S::kSoundRowSolved; ++id)
        EXPECT_FALSE(sound.IsLoaded(id)) << id;
    Recorder().Clear();
    // Three seconds outlast the one-second delays and the flight, so an event that escaped
    // cancelling would have arrived by now.
    Run(3.0);
    for (int id = S::kEvtTakeReward0; id <= S::kEvtRowSolved; ++id)
        EXPECT_EQ(Recorder().Count(id), 0) << id;
    EXPECT_FALSE(Recorder().Saw(S::kEvtFlewHome));
    // A row-solved event that got through would have set this bit in the record after the scene
    // was left.
    EXPECT_FALSE(Bit(S::kBitRow0Solved));

    // The next visit starts from the record.
    EnterScene();
    // The interrupted drag left no trace: the eight saved pieces are back and column 8 is free to
    // be dragged again.
    EXPECT_EQ(Cell(0, 0).placed, 1);
    EXPECT_EQ(Cell(0, 8).placed, 0);
    ExpectRowPlayable(1, false);
}

} // namespace
