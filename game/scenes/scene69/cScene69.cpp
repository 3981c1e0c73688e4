/*
 * Runs a two-row puzzle in which pieces are dragged onto their places, with one reward for each
 * solved row. Start rebuilds the cells from an id table, restores them from the record's text and
 * the solved bits, and lays out the row in play. A press leads to PickUp and a drop on the right
 * place to Place, which marks the cell, saves the text and may set the row's bit; RowSolved then
 * brings out the reward. The bits decide which row is in play while the text and m_cells hold the
 * single placements, so these must be kept in step.
 */
#include "game/scenes/scene69/cScene69.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/iScene.h"
#include "game/framework/sceneCoords.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "game/scenekit/cTaskBubble.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

namespace {

using S = cScene69;

constexpr const char* kSource = "cScene69";
constexpr int kAmbience = 105036;
constexpr float kBackDelay = 0.5f;
constexpr float kGlowSeconds = 0.5f;
constexpr int kGlowEasing = 106;
constexpr float kDragAreaLowestY = -0.4097f;
constexpr int kGoToScene23 = 110106;

// Component ids copy, piece, target per row and column; the glow is target + 1000.
struct sCellIds {
    int copy, piece, target;
};
// Columns are the index in a row, and the saved text follows the same order, so reordering entries
// would change what an existing record means.
constexpr sCellIds kCellIds[S::kRows][S::kColumns] = {
    {{139, 138, 119}, {141, 140, 116}, {143, 142, 112}, {145, 144, 111}, {147, 146, 113}, {149, 148, 115},
     {151, 150, 114}, {153, 152, 117}, {155, 154, 118}},
    {{121, 120, 103}, {123, 122, 105}, {125, 124, 106}, {127, 126, 107}, {129, 128, 104}, {131, 130, 102},
     {133, 132, 110}, {135, 134, 108}, {137, 136, 109}},
};

// Gives null when no profile is current, so callers test the result before reading or writing.
cSceneRecord* RecordOf(int scene)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile ? &profile->GetSceneRecord(scene) : nullptr;
}

} // namespace

cScene69::cScene69() : cDataDrivenScene(69, kGuid, kParentScene, "data/Scene69/")
{
    SetSceneSounds(kSoundPickUp, kSoundRowSolved);
    SetAmbience(kAmbience);
    SetStateScene(kParentScene);
    SetFootstepSurface(2);
    // The range is given by its two end ids, so the events of this scene have to stay numbered
    // between them.
    CancelRangeOnRelease(kEvtTakeReward0, kEvtRowSolved);
    // The drag helper goes with the objects.
    ResetOnRelease(m_drag);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            m_cells[r][c] = Cell{};
    DefinePuzzle();
}

void cScene69::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    // Solved is read from the bits alone; the cells are not looked at.
    puzzle.SetSolvedTest([this] { return CurrentRow() == kNoRow; });
    // The pieces: a press on one starts its drag.
    puzzle.SetBoard([](std::vector<iGUIComponent*>& out) {
        for (const auto& row : kCellIds)
            for (const sCellIds& ids : row)
                cPuzzleLifecycle::AddBoardComponent(kGuid, ids.piece, out);
    });
    // The HUD shows no puzzle mode here. The row laid out at the entry is in front until it is
    // solved; the next row waits for the next entry.
    puzzle.SetShownTest([this] { return m_visitRow != kNoRow && CurrentRow() == m_visitRow; });
    // A new puzzle's record holds no text.
    puzzle.SetLayoutTexts([] { return std::wstring(); }, [this] {
        const cSceneRecord* record = RecordOf(GetSceneNumber());
        return record ? record->extrainfo : std::wstring();
    });
    // Gives the same form as StateText with every value 1. The two writers and the reading loop in
    // RestoreCells have to agree on order and separators.
    puzzle.SetSolvedLayoutText([] {
        cPuzzleStateWriter out;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                out.Int(1, c + 1 < kColumns ? L',' : L';');
        return out.Get();
    });
    // The row in play, full: each drop judges its row at once; entering judges what the text holds.
    puzzle.SetJudgement([this] { return IsRowInPlayFull(); }, [this] {
        // Each pass sets the bit that CurrentRow reads, so the loop moves on and ends. With both
        // rows full and both bits clear, the first pass solves row 0, the second solves row 1 and
        // sets the common bit, and then no row is left. A full row 1 behind an unfinished row 0 is
        // not solved.
        for (int row = CurrentRow(); row != kNoRow && PlacedInRow(row) == kColumns; row = CurrentRow()) {
            SetSceneBit(row == 0 ? kBitRow0Solved : kBitRow1Solved, true);
            if (row == 1)
                SetSceneBit(kBitBothSolved, true);
        }
        SetScene23Mark(false);
    });
    // Leaving ends a drag where it stands, with none of its events.
    m_dragRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                  [this](ePuzzleCut) {
                                      if (m_drag)
                                          m_drag->Cancel();
                                  },
                                  static_cast<unsigned>(ePuzzleCut::kLeave)});
    // Row 0 solved and its pinwheel taken, row 1 full but for its eighth piece: that piece
    // carried onto its place.
    puzzle.SetSolvingMove(
        [this] {
            // The bit, the found item and the text are set together; the bit alone would leave the
            // pinwheel waiting, and IsPuzzleOpen would then say no.
            SetSceneBit(kBitRow0Solved, true);
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                profile->MarkItemFound(kPinwheel);
            if (cSceneRecord* record = RecordOf(GetSceneNumber()))
                record->extrainfo = L"1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,0,1;";
        },
        [this] {
            constexpr int kRow = 1;
            constexpr int kColumn = 7;
            // The move needs more than one call: an early one presses the piece and returns false,
            // and once PickUp has begun the drag run a later one posts the drop and returns true.
            if (PuzzleLifecycle().IsRunning(m_dragRun)) {
                // As the helper posts it when the button goes up over the piece's place.
                PostEvent(kEvtPlace);
                return true;
            }
            if (const Cell* cell = CellOf(kRow, kColumn))
                cPuzzleLifecycle::PostPress(Component(cell->piece));
            return false;
        });
}

void cScene69::Init()
{
    cDataDrivenScene::Init();
}

// The data kit's prologue would put the HUD in the location mode at once; a puzzle still
// open keeps the hidden-object back target instead, so Start is written out here.
void cScene69::Start()
{
    MainSoundSet(kAmbience).Play();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuid, false, false);
    // This target is set first and stays while the puzzle is open; the last lines of Start replace
    // it through SetBackTarget when a reward is waiting or both rows are done.
    PostEvent(EVT_SET_BACK_TARGET_HO, 0.0f, kGoToScene23);
    PostEvent(EVT_HUD_NORMAL_MODE);
    SetCurrentScene(this);
    SetupPuzzle();
    // PickUp refuses a press while m_drag is null, so no drag can begin before this line.
    m_drag = new cSOCursorHelper();
    Add(m_drag, 15);
    PlayAction(kActionStart);
    StartAll();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    // The mark in the parent scene is lit at the entry as long as one of the two rewards has not
    // been taken.
    if (!IsItemFound(kPinwheel) || !IsItemFound(kBattery))
        SetScene23Mark(true);
    if (!IsPuzzleOpen())
        SetBackTarget();
}

// The rows are played strictly in order: row 1 comes into play only when row 0's bit is set, and
// with both bits set there is no row.
int cScene69::CurrentRow() const
{
    if (!GetSceneBit(kBitRow0Solved))
        return 0;
    return GetSceneBit(kBitRow1Solved) ? kNoRow : 1;
}

// Adds up the 0 or 1 in each cell. A row outside the table counts as 0, so it never passes for a
// full one.
int cScene69::PlacedInRow(int row) const
{
    if (row < 0 || row >= kRows)
        return 0;
    int n = 0;
    for (const Cell& cell : m_cells[row])
        n += cell.placed;
    return n;
}

// The column comes from an event's parameter, so it is checked here; PickUp and Place give up on
// the null result.
cScene69::Cell* cScene69::CellOf(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return nullptr;
    return &m_cells[row][column];
}

// --- Start ---

void cScene69::BuildCells()
{
    // Every placed flag is cleared here, so RestoreCells has to run afterwards.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            Cell& cell = m_cells[r][c];
            cell = Cell{};
            cell.row = r;
            cell.column = c;
            cell.copy = kCellIds[r][c].copy;
            cell.piece = kCellIds[r][c].piece;
            cell.target = kCellIds[r][c].target;
            cell.glow = cell.target + kGlowOffset;
            // Stands in when the copy's window is missing. Otherwise home is the copy's centre,
            // read before a drag can move it, and it is where a missed piece flies back to.
            cell.home = ToScenePoint(0, 0);
            if (iGUIComponent* copy = Component(cell.copy))
                cell.home = copy->GetCentre();
        }
    }
}

// When both rows are solved there is no row in play, and both must then lie full for the answer to
// be yes.
bool cScene69::IsRowInPlayFull() const
{
    const int row = CurrentRow();
    if (row == kNoRow)
        return PlacedInRow(0) == kColumns && PlacedInRow(1) == kColumns;
    return PlacedInRow(row) == kColumns;
}

void cScene69::SetupPuzzle()
{
    BuildCells();
    RestoreCells();
    // A full row whose bit is clear is solved now, and the table is laid out for the next row.
    if (PuzzleLifecycle().Judge())
        RestoreCells();
    const int row = CurrentRow();
    // Taken after the judgement, so a row that was solved just now by its text does not count as
    // the row of this visit.
    m_visitRow = row;
    // With no row left this picks the second reward as well, since the test is for row 0 alone.
    const int picture = row == 0 ? kReward0Picture : kReward1Picture;
    if (iGUIComponent* reward = Component(picture)) {
        reward->SetEnabled(false);
        reward->SetClickEvent(row == 0 ? kEvtTakeReward0 : kEvtTakeReward1);
    }
    // Parameter 0 asks for the entry bubble; Place posts the same event with 1 after a drop.
    PostEvent(EVT_HO_ROUND_READY, 0.0f, 0);
    UpdateView();
}

void cScene69::RestoreCells()
{
    const int row = CurrentRow();
    const cSceneRecord* record = RecordOf(GetSceneNumber());
    const std::wstring text = record ? record->extrainfo : std::wstring();
    if (!text.empty()) {
        // Reading stops at the first value that does not fit; the rest stay not placed.
        cPuzzleStateReader in(text);
        for (int r = 0; r < kRows && in.Ok(); ++r)
            for (int c = 0; c < kColumns && in.Ok(); ++c) {
                // Values other than 0 and 1 are refused, which keeps PlacedInRow a true count of
                // pieces.
                const int placed = in.Int(0, 1);
                if (in.Ok())
                    m_cells[r][c].placed = placed;
            }
    }
    // A solved row lies full, whatever the text says.
    bool filled = false;
    for (int r = 0; r < kRows; ++r)
        if (GetSceneBit(r == 0 ? kBitRow0Solved : kBitRow1Solved))
            for (Cell& cell : m_cells[r]) {
                filled = filled || !cell.placed;
                cell.placed = 1;
            }
    // The text is rewritten only if a solved row had gaps in it, so that the record agrees with
    // the bits again.
    if (filled)
        SaveState();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            Cell& cell = m_cells[r][c];
            iGUIComponent* piece = Component(cell.piece);
            iGUIComponent* copy = Component(cell.copy);
            iGUIComponent* target = Component(cell.target);
            if (copy) {
                // The copy is the window that gets dragged, so it stays hidden until a piece is
                // picked up.
                copy->SetEnabled(false);
                copy->SetVisible(false);
            }
            // Cells that are placed or belong to the other row lose their piece here, and only
            // open cells of the row in play go on to get a press event.
            if (r != row || cell.placed) {
                if (piece) {
                    piece->SetEnabled(false);
                    piece->SetVisible(false);
                }
                if (target)
                    target->SetVisible(true);
                continue;
            }
            if (piece) {
                piece->SetEnabled(true);
                piece->SetVisible(true);
                // The tag carries the column: it comes back as the parameter of kEvtPickUp and
                // tells PickUp which cell was pressed.
                piece->SetEventTag(c);
                piece->SetPressEvent(kEvtPickUp);
            }
            if (target)
                target->SetEnabled(false);
        }
    }
}

// --- The view ---

void cScene69::UpdateView()
{
    if (GetSceneBit(kBitRow0Solved))
        ShowReward(kPinwheel, kReward0Spot, kReward0Picture, kReward0Frame, kReward0Glow, kActionRow0Solved,
                   kEvtTakeReward0, kReward0X, kReward0Y);
    if (GetSceneBit(kBitRow1Solved))
        ShowReward(kBattery, kReward1Spot, kReward1Picture, kReward1Frame, kReward1Glow, kActionRow1Solved,
                   kEvtTakeReward1, kReward1X, kReward1Y);
}

// May be called again at any time: it sets the windows from the present state, hiding the picture
// and spot of a reward already taken.
void cScene69::ShowReward(int item, int spot, int picture, int frame, int glow, int action, int click, int x, int y)
{
    if (IsItemFound(item)) {
        EnableSpot(kGuid, spot, false);
        Show(kGuid, picture, false);
        return;
    }
    // While the row's action runs, the picture, frame and glow belong to it, and setting their
    // alpha here would cut into the animation. The spot below is armed in both cases.
    if (!IsActionRunning(action)) {
        Show(kGuid, picture, true);
        if (iGUIComponent* c = Component(frame)) {
            c->SetAlpha(1.0f);
            c->SetVisible(true);
        }
        if (iGUIComponent* c = Component(glow)) {
            c->SetAlpha(0.0f);
            c->SetVisible(false);
        }
    }
    SetSpot(kGuid, spot, click, EVT_CURSOR_HAND);
    // The kit makes the sparkle window once per visit, so a second call adds none.
    SparkleSpot(kGuid, spot, x, y);
}

// A waiting reward closes the puzzle too. With row 0 solved and the pinwheel not taken, row 1 is
// already in play by the bits, yet the answer is no.
bool cScene69::IsPuzzleOpen() const
{
    const bool row0 = GetSceneBit(kBitRow0Solved);
    const bool row1 = GetSceneBit(kBitRow1Solved);
    if (row0 && !IsItemFound(kPinwheel))
        return false;
    if (row0 && row1 && !IsItemFound(kBattery))
        return false;
    return CurrentRow() != kNoRow;
}

void cScene69::SetBackTarget()
{
    PostLocationMode(kGoToScene23);
}

void cScene69::ShowHint()
{
    if (IsPuzzleOpen()) {
        const int row = CurrentRow();
        // The hint shows the first open column from the left, from its copy's home to its target,
        // and stops there even if a window is missing.
        for (const Cell& cell : m_cells[row]) {
            if (cell.placed)
                continue;
            iGUIComponent* copy = Component(cell.copy);
            iGUIComponent* target = Component(cell.target);
            if (copy && target) {
                const Vec2 from = copy->GetCentre();
                const Vec2 to = target->GetCentre();
                AnswerHintFromToWorld(from.x, from.y, to.x, to.y);
            }
            return;
        }
        return;
    }
    // The rewards are asked for in this order because the pinwheel's branch applies only while row
    // 1 is unsolved.
    if (GetSceneBit(kBitRow1Solved) && !IsItemFound(kBattery)) {
        AnswerHintAtScenePixel(kReward1X, kReward1Y);
        return;
    }
    if (!GetSceneBit(kBitRow1Solved) && GetSceneBit(kBitRow0Solved) && !IsItemFound(kPinwheel)) {
        AnswerHintAtScenePixel(kReward0X, kReward0Y);
        return;
    }
    AnswerNoHintFromCloseUp(kParentScene);
}

void cScene69::SetScene23Mark(bool on)
{
    SetSceneMapMark(kParentScene, kScene23Mark, on);
}

void cScene69::ShowTaskBubble(int param)
{
    // With both rows solved there is no row to count: no bubble.
    const int row = CurrentRow();
    if (row == kNoRow)
        return;
    const int line = param == 0 ? kEntryBubbleLine : kPlacedBubbleLine;
    cTaskBubble(kSource, GetTextTable()).Post(PlacedInRow(row), param, line);
}

// --- Playing ---

void cScene69::OnBack()
{
    PostEvent(kGoToScene23, kBackDelay);
}

void cScene69::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case EVT_HO_ROUND_READY:
        ShowTaskBubble(param);
        break;
    case kEvtFlewHome:
        // A drag ends either here or in Place, and both must finish the run, or it would still
        // count as running.
        PuzzleLifecycle().Done(m_dragRun);
        RestartSound(kSoundFlewHome);
        break;
    case kEvtTakeReward0:
        TakeReward(kPinwheel);
        break;
    case kEvtTakeReward1:
        TakeReward(kBattery);
        break;
    case kEvtPickUp:
        PickUp(param);
        break;
    case kEvtPlace:
        Place();
        break;
    case kEvtRowSolved:
        RowSolved(param);
        break;
    default:
        break;
    }
}

void cScene69::TakeReward(int item)
{
    // The item's id is also the id of its window. UpdateView follows because it looks up whether
    // the item is found and then takes away picture and spot.
    CollectItem(Component(item));
    UpdateView();
    SetScene23Mark(false);
}

void cScene69::PickUp(int column)
{
    Cell* cell = CellOf(CurrentRow(), column);
    // Refuses a press for a missing or already placed cell, one without a drag helper, and one
    // made while the puzzle takes no moves.
    if (!cell || cell->placed || !m_drag || !PuzzleLifecycle().TakesMove())
        return;
    RestartSound(kSoundPickUp);
    CursorDragInfo info;
    info.Reset();
    info.dragged = Component(cell->copy);
    info.source = Component(cell->piece);
    info.target = Component(cell->target);
    info.grabOffset = {0.0f, 0.0f};
    info.home = cell->home;
    info.endEvent = kEvtFlewHome;
    info.dropEvent = kEvtPlace;
    info.areaLowestY = kDragAreaLowestY;
    info.noFlyBack = false;
    info.flyBackEvent = -1;
    // kEvtPlace brings no column along, so it travels in the drag info and Place reads it back
    // from there.
    info.reserved2 = column; // the drag parameter
    info.owner = m_drag;
    if (!info.dragged || !info.source || !info.target)
        return;
    BeginCursorDrag(&info);
    // The run begins only if the helper really took the drag; otherwise no drop or flight home
    // would come to finish it.
    if (m_drag->IsDragging())
        PuzzleLifecycle().Begin(m_dragRun);
}

void cScene69::Place()
{
    PuzzleLifecycle().Done(m_dragRun);
    RestartSound(kSoundPlaced);
    EndCursorDrag();
    // Read after EndCursorDrag, so the helper has to keep its info beyond the end of the drag.
    Cell* cell = m_drag ? CellOf(CurrentRow(), m_drag->GetInfo().reserved2) : nullptr;
    // A second drop event for the same piece ends here and is not counted twice.
    if (!cell || cell->placed)
        return;
    cell->placed = 1;
    if (iGUIComponent* piece = Component(cell->piece)) {
        piece->SetEnabled(false);
        piece->SetVisible(false);
    }
    Show(kGuid, cell->copy, false);
    Show(kGuid, cell->target, true);
    if (iGUIComponent* glow = Component(cell->glow)) {
        // Alpha goes to 0 before the window is shown, so the glow does not flash at full strength
        // ahead of its fade.
        glow->SetAlpha(0.0f);
        glow->SetVisible(true);
        FadeComponent(glow, 0.0f, 1.0f, kGlowSeconds, -1, kGlowEasing);
    }
    // Saved before the row is judged. If the text holds a full row whose bit is still clear, the
    // next entry solves it through Judge.
    SaveState();
    PostEvent(EVT_HO_ROUND_READY, 0.0f, 1);
    iGUIComponent* marker = Component(kMarker);
    iGUIComponent* target = Component(cell->target);
    // The marker is moved onto the target before the action starts, so that the action plays at
    // the place just filled.
    if (marker && target)
        marker->SetCentre(target->GetCentre());
    PlayAction(kActionPlaced);
    CheckRowSolved();
}

// Nine values for each row, commas between them and a semicolon at the end. With only the first
// piece placed it reads 1,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0; in full.
std::wstring cScene69::StateText() const
{
    cPuzzleStateWriter out;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            out.Int(m_cells[r][c].placed, c + 1 < kColumns ? L',' : L';');
    return out.Get();
}

void cScene69::SaveState()
{
    if (cSceneRecord* record = RecordOf(GetSceneNumber()))
        record->extrainfo = StateText();
}

bool cScene69::CheckRowSolved()
{
    const int row = CurrentRow();
    if (row == kNoRow || PlacedInRow(row) < kColumns)
        return false;
    // Setting the bit already moves CurrentRow on, so the solved row is sent along as the event's
    // parameter; RowSolved could not find it out afterwards.
    SetSceneBit(row == 0 ? kBitRow0Solved : kBitRow1Solved, true);
    PostEvent(kEvtRowSolved, 0.0f, row);
    return true;
}

void cScene69::RowSolved(int row)
{
    RestartSound(kSoundRowSolved);
    SetBackTarget();
    if (row == 0) {
        // The action has to start before UpdateView below, which leaves the reward's picture alone
        // only if it finds the action running.
        PlayAction(kActionRow0Solved, true);
    } else if (row == 1) {
        // Row 1 comes into play only after row 0 is solved, so its end means that both are.
        SetSceneBit(kBitBothSolved, true);
        PlayAction(kActionRow1Solved, true);
    }
    UpdateView();
    SetScene23Mark(false);
}
