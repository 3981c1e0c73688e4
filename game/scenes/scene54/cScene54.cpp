/*
 * Runs a latch puzzle: the player drags a cross from its rest onto a grid cell, then slides it
 * with four arrows, each slide running until the next cell is blocked, passed or off the grid.
 * Clicks and timed steps arrive in OnStep, which passes them to the drag, the slides and the
 * checks after a slide; passing all open cells opens the gate and leads back to the parent scene.
 * The record's text keeps the start cell and the slides, and Start replays it at once. m_cross
 * decides which input counts, and a cell's flag changes before its pictures do.
 */
#include "game/scenes/scene54/cScene54.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cPuzzleMode.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <cwchar>
#include <cmath>
#include <numbers>
#include <string>

using S = cScene54;

namespace {

// Turns degrees into the radians the gears are rotated by: 420 degrees become about 7.33, one full
// turn and 60 degrees more.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

constexpr int kEaseThereAndBack = 106;
constexpr int kEaseSettle = 111;
constexpr int kEaseReturn = 100;
constexpr int kEaseGate = 113;

// Pixel centre of the cross at rest. BuildWindows places the cross here and ReturnToRest brings it
// back, so both have to use the same point.
constexpr int kRestX = 428;
constexpr int kRestY = 598;

// The view runs from -128 to 1152 across, so the right-hand tiles start at -128 + 1024 = 896 and
// the lower ones at 512.
constexpr sPicture kBack[] = {
    {S::kFirstBack + 0, L"back_0.jpg", -128, 0},
    {S::kFirstBack + 1, L"back_1.jpg", 896, 0},
    {S::kFirstBack + 2, L"back_2.jpg", -128, 512},
    {S::kFirstBack + 3, L"back_3.jpg", 896, 512},
};

// The rods' positions are repeated in OpenGate as the start of their movement; a change here alone
// would make them jump when the gate opens.
constexpr sPicture kGate[] = {
    {S::kRodTop, L"rod_0.png", 164, -90, kPictureLinear},
    {S::kRodBottom, L"rod_1.png", 164, 350, kPictureLinear},
    {S::kGearTop, L"gear_0.png", 206, 209, kPictureLinear},
    {S::kGearBottom, L"gear_1.png", 204, 504, kPictureLinear},
    {S::kFirstFore + 0, L"fore_0.png", -128, 0},
    {S::kFirstFore + 1, L"fore_1.png", 896, 0},
    {S::kFirstFore + 2, L"fore_2.png", -128, 512},
    {S::kFirstFore + 3, L"fore_3.png", 896, 512},
    {S::kRest, L"frame.png", 298, 471},
};

// The glow uses the cross's own picture and travels with it. Its corner is the rest centre less
// 128 each way (428 - 128 = 300, 598 - 128 = 470), so moving the rest point means moving this too.
constexpr sPicture kGlowRow[] = {
    {S::kGlow, L"cross.png", 300, 470, kPictureLinear | kPictureAdditive | kPictureClear},
};

// The zeros are placeholders: PlaceArrows sets the positions around the cross. The arrows stay
// transparent until the mouse enters them, yet their pixels decide the hit.
constexpr sPicture kArrows[] = {
    {S::kArrowLeft, L"arrow_left.png", 0, 0, kPictureLinear | kPictureClear | kPicturePixelHit},
    {S::kArrowRight, L"arrow_right.png", 0, 0, kPictureLinear | kPictureClear | kPicturePixelHit},
    {S::kArrowUp, L"arrow_up.png", 0, 0, kPictureLinear | kPictureClear | kPicturePixelHit},
    {S::kArrowDown, L"arrow_down.png", 0, 0, kPictureLinear | kPictureClear | kPicturePixelHit},
};

// The four latches of a cell: picture, top-left from the cell centre at rest and once passed.
struct sLatch {
    // Window of the latch of cell 0; that of cell k is firstId + k, with k counted row by row.
    int firstId;
    const wchar_t* file;
    int restX, restY;
    int passedX, passedY;
};
// A passed cell has its latches 13 pixels further out on both axes: A goes from -51, -47 to -64,
// -60 (up and left), D from -15, -13 to -2, 0 (down and right).
constexpr sLatch kLatches[4] = {
    {S::kLatchA, L"latch_A.png", -51, -47, -64, -60},
    {S::kLatchB, L"latch_B.png", -15, -50, -2, -63},
    {S::kLatchC, L"latch_C.png", -51, -14, -64, -1},
    {S::kLatchD, L"latch_D.png", -15, -13, -2, 0},
};

// Arrow k's neighbour step in (column, row), its letter and its top-left from the cross centre.
struct sArrow {
    int id;
    int dc, dr;
    wchar_t letter;
    int x, y;
};
// Rows grow downwards, so up is -1. The arrow windows, the letters of the track and the search for
// free neighbours all read this table.
constexpr sArrow kArrowTable[4] = {
    {S::kArrowLeft, -1, 0, L'L', -77, -33},
    {S::kArrowRight, 1, 0, L'R', 12, -32},
    {S::kArrowUp, 0, -1, L'U', -32, -77},
    {S::kArrowDown, 0, 1, L'D', -33, 13},
};

constexpr int kDotFrames = 5;
constexpr float kDotSeconds = 0.35f;
// Shorter than kSecondsPerCell, so a cell's latches have opened before the cross reaches the next
// cell.
constexpr float kLatchSeconds = 0.17f;
constexpr float kSecondsPerCell = 0.2f;

void StopTweens(iGUIComponent* c)
{
    // Asks for the transform only if one exists, so a component that was never animated doesn't
    // get one just to be stopped.
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

// Starts from the present alpha, so a fade that interrupts another goes on from where that one
// stood instead of jumping.
void FadeTo(iGUIComponent* c, float to, float seconds, int easing = 0)
{
    if (c)
        FadeComponent(c, c->GetAlpha(), to, seconds, -1, easing);
}

void SetEvents(iGUIComponent* c, int enter, int leave, int hover, int dragOver, int click)
{
    // A zero removes that event. A component without a click event also drops out of the board
    // that DefinePuzzle reports.
    if (!c)
        return;
    c->SetEnterEvent(enter);
    c->SetLeaveEvent(leave);
    c->SetHoverEvent(hover);
    c->SetDragOverEvent(dragOver);
    c->SetClickEvent(click);
}

// Repeats the letters of kArrowTable, so a new direction has to be added in both places or Replay
// will reject its track.
bool IsMoveLetter(wchar_t c) { return c == L'L' || c == L'R' || c == L'U' || c == L'D'; }

} // namespace

Vec2 cScene54::CellCentre(int column, int row)
{
    return pixelToWorld(CellCentreX(column), CellCentreY(row));
}

bool cScene54::IsBlocked(int column, int row)
{
    // Row 4 loses columns 0 and 1, and row 0 loses column 2 and everything right of it. These
    // cells are never flagged open, so they stop a slide and don't count towards the win.
    return (row == 4 && (column == 0 || column == 1)) || (row == 0 && column >= 2);
}

cScene54::cScene54() : cHandBuiltScene(kScene, L"data/Scene54/")
{
    SetFootstepSurface(1);
    // A dead end's reset waits 1.7 s; leaving must not let it reach the next puzzle.
    CancelOnRelease(EVT_PUZZLE_RESET);
    ResetOnRelease(m_restoring);
    ResetOnRelease(m_returnQueued);
    ResetOnRelease(m_current);
    // Init builds the grid again for each visit; building it here too gives the puzzle's callbacks
    // valid cells before that.
    BuildGrid();
    DefinePuzzle();
}

void cScene54::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitLatchSolved); });
    // The cross and the arrows take moves while they answer clicks; the scene takes input away by
    // clearing their events.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        // Walks the ids from the cross to the last arrow, so these windows need consecutive ids.
        // The glow lies in the range but takes no moves.
        for (int id = kCross; id <= kArrowDown; ++id)
            if (iGUIComponent* c = id != kGlow ? Part(id) : nullptr; c && c->GetClickEvent(0.0f, 0.0f) > 0)
                out.push_back(c);
    });
    // A reset empties the track text.
    puzzle.SetLayoutTexts([] { return std::wstring(); }, [this] { return GetTrackText(); });
    puzzle.SetSolvedLayoutText([] { return std::wstring(kSolvedTrack); });
    // A slide passes its cells and writes its letter as it starts and is judged as it ends; a
    // leave during the last slide solves there, and entering judges the track the record kept.
    puzzle.SetJudgement([this] { return !AnyCellFree(); }, [this] { SetBit(kBitLatchSolved); });
    puzzle.SetMoveSteps({kCrossPress, kCrossClick, kArrowClick});
    // The reset a dead end has on its way is the last of it: a skip or the player's own reset
    // meant sooner drops it, so it never wipes a solved board or a track begun since.
    m_deadEndRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                     [](ePuzzleCut) {
                                         // The null data and the -1 match what DeadEndCheck posts;
                                         // if either side changes, the pending reset may no longer
                                         // be found.
                                         cEventQueue::Instance().CancelPendingMatching(EVT_PUZZLE_RESET, nullptr, -1);
                                     },
                                     static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kReset)});
    // The whole track but its last slide, down from the cell it ends on.
    puzzle.SetSolvingMove(
        [this] {
            if (cSceneRecord* record = Record()) {
                record->extrainfo = kSolvedTrack;
                record->extrainfo.pop_back();
            }
        },
        [this] {
            // The last letter picks the arrow to click: a track ending in R is stored without that
            // R and the right arrow gets the click, so the normal slide and win check finish the
            // puzzle.
            for (const sArrow& a : kArrowTable)
                if (a.letter == kSolvedTrack[std::wcslen(kSolvedTrack) - 1])
                    return cPuzzleLifecycle::PostClick(Part(a.id));
            return false;
        });
}

// --- Grid ---

void cScene54::BuildGrid()
{
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            // Cells are stored column by column (kRows * c + r), while window numbers run row by
            // row (k % kColumns, k / kColumns). Never index m_cells with a cell number; go through
            // CellAt.
            sCell& cell = m_cells[kRows * c + r];
            cell.column = c;
            cell.row = r;
            cell.flags = kFlagOpen;
        }
    for (sCell& cell : m_cells)
        if (IsBlocked(cell.column, cell.row))
            cell.flags = 0;
}

cScene54::sCell* cScene54::CellAt(int column, int row)
{
    // Off the board gives null rather than an error, so callers can step past an edge and let
    // IsOpen or IsFree refuse the result.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return nullptr;
    return &m_cells[kRows * column + row];
}

const cScene54::sCell* cScene54::CellAt(int column, int row) const
{
    return const_cast<cScene54*>(this)->CellAt(column, row);
}

bool cScene54::IsOpen(int column, int row) const
{
    const sCell* cell = CellAt(column, row);
    return cell && (cell->flags & kFlagOpen);
}

bool cScene54::IsPassed(int column, int row) const
{
    const sCell* cell = CellAt(column, row);
    return cell && (cell->flags & kFlagPassed);
}

int cScene54::GetCurrentCell() const
{
    // With no cell under or holding the cross the answer is -1.
    return m_current ? CellNumber(m_current->column, m_current->row) : -1;
}

std::wstring cScene54::GetTrackText() const
{
    const cSceneRecord* record = Record();
    return record ? record->extrainfo : std::wstring();
}

void cScene54::AppendTrack(wchar_t c)
{
    // The text is the start column, the start row, then one letter a slide: dropped on column 2,
    // row 3 and slid left gives 23L. Without a record nothing is kept.
    if (cSceneRecord* record = Record())
        record->extrainfo.push_back(c);
}

bool cScene54::HasFreeNeighbour(const sCell& cell) const
{
    for (const sArrow& a : kArrowTable)
        if (IsFree(CellAt(cell.column + a.dc, cell.row + a.dr)))
            return true;
    return false;
}

bool cScene54::AnyCellFree() const
{
    // Blocked cells have no open flag and so are not free; when this returns false, all open cells
    // have been passed.
    for (const sCell& cell : m_cells)
        if (IsFree(&cell))
            return true;
    return false;
}

// --- Init, Start, Release ---

void cScene54::Init()
{
    m_restoring = false;
    m_returnQueued = false;
    m_gateOpening = false;
    // The id is also the file name, so the ids from the first to the last sound must be
    // consecutive, each with its ogg file.
    for (int id = kSoundPickUp; id <= kSoundGate; ++id)
        LoadSoundPath((L"data/scene54/" + std::to_wstring(id) + L".ogg").c_str(), id);
    m_cross = kCrossIdle;
    // Clears the passed flags of an earlier visit; Replay sets them again from the record.
    BuildGrid();
    m_current = nullptr;
    m_litTrack.clear();
    const Vec2 a = CellCentre(0, 0);
    const Vec2 b = CellCentre(1, 1);
    // Half the diagonal between neighbouring cell centres, the distance from a centre to the
    // corner of its cell, so a cross held anywhere over a cell is close enough to snap.
    m_snap = std::hypot(b.x - a.x, b.y - a.y) / 2.0f;

    const Vec2 topLeft = pixelToWorld(-52, 0);
    const Vec2 bottomRight = pixelToWorld(1044, 700);
    m_boardRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    const Vec2 screenTopLeft = pixelToWorld(-128, 0);
    const Vec2 screenBottomRight = pixelToWorld(1152, 768);
    // The whole view, ignored by the HUD while the cross is carried; m_boardRect is the smaller
    // area ignored the rest of the time.
    m_dragRect = {screenTopLeft.x, screenTopLeft.y, screenBottomRight.x, screenBottomRight.y};

    LoadSceneTexts();
    AddSceneGroup(kView);
    BuildWindows();
    // Needs the windows: SetDragging looks the cross up and does nothing if it isn't there yet.
    SetDragging(true);
}

void cScene54::BuildWindows()
{
    AddPictures(kView, kBack);
    for (int k = 0; k < kCells; ++k) {
        const int c = k % kColumns;
        const int r = k / kColumns;
        // A segment is made only between two open cells and takes the number of its left cell, or
        // of its upper one for the vertical kind. LightSegment finds it by the same rule. IsOpen
        // is false beyond the last column, so the edge needs no test of its own.
        if (!IsOpen(c, r) || !IsOpen(c + 1, r))
            continue;
        if (cWindow* w = AddPicture(kView, {kSegmentH + k, L"grid_seg_H.png", float(CellCentreX(c)),
                                            float(CellCentreY(r) - 1), kPictureLinear | kPictureClear}))
            w->SetColourBytes(255, 0, 0);
    }
    for (int k = 0; k < kCells; ++k) {
        const int c = k % kColumns;
        const int r = k / kColumns;
        if (!IsOpen(c, r) || !IsOpen(c, r + 1))
            continue;
        if (cWindow* w = AddPicture(kView, {kSegmentV + k, L"grid_seg_V.png", float(CellCentreX(c) - 2),
                                            float(CellCentreY(r)), kPictureLinear | kPictureClear}))
            w->SetColourBytes(255, 0, 0);
    }
    for (int k = 0; k < kCells; ++k) {
        const int c = k % kColumns;
        const int r = k / kColumns;
        if (!IsOpen(c, r))
            continue;
        if (cWindow* w = AddPicture(kView, kDent + k, L"red_dot_dent.png", 0.0f, 0.0f))
            w->SetCentre(CellCentre(c, r));
    }
    cTexture* dots = LoadSceneTexture(L"red_dot_anim.png", L"red_dot_anim.xml");
    cGUIManager* gui = cGUIManager::Instance();
    for (int k = 0; k < kCells; ++k) {
        cAnimatedWindowUV2* dot = gui ? gui->AddAnimatedWindowUV2(GetGroupId(kView)) : nullptr;
        if (!dot)
            continue;
        dot->Init(0, kDot + k, dots, {0.0f, 0.0f}, kDotSeconds, 0);
        dot->SetId(kDot + k); // kept when the atlas was refused, so the lookups still find it
        dot->SetLoop(false);
        // The dot stands still until PassCell or UnpassCell gives it frames to show.
        dot->Stop();
        dot->SetCentre(CellCentre(k % kColumns, k / kColumns));
    }
    for (const sLatch& latch : kLatches)
        for (int k = 0; k < kCells; ++k) {
            const int x = CellCentreX(k % kColumns) + latch.restX;
            const int y = CellCentreY(k / kColumns) + latch.restY;
            AddPicture(kView, latch.firstId + k, latch.file, float(x), float(y), true);
        }
    AddPictures(kView, kGate);
    if (cWindow* cross = AddPicture(kView, kCross, L"cross.png", 0.0f, 0.0f, true))
        cross->SetCentre(pixelToWorld(kRestX, kRestY));
    AddPictures(kView, kGlowRow);
    AddPictures(kView, kArrows);
    PlaceArrows();
}

void cScene54::Start()
{
    m_restoring = true;
    // Read before the replay, which may itself win and set the bit. Such a fresh win keeps its
    // animated ending, while a puzzle solved earlier takes the immediate path below.
    const bool solved = GetBit(kBitLatchSolved);
    PlaySceneSoundSet(105018);
    ShowSceneGroup(kView);
    PostBackTarget(GotoSceneEvent(kParentScene));
    PostNormalMode();
    EnterPuzzleMode(L"help", -1);
    if (GetBit(kBitOnGrid) || !GetTrackText().empty())
        Replay();
    PuzzleLifecycle().Judge();
    // The solved latch shows the whole track, whatever the record kept.
    if (solved && AnyCellFree()) {
        // Reset empties the record's text, so the solved track has to be written after it and
        // before the replay.
        Reset(false);
        if (cSceneRecord* record = Record())
            record->extrainfo = kSolvedTrack;
        Replay();
    }
    if (solved) {
        DisableArrows();
        SetDragging(false);
        m_cross = kCrossReturning; // as the winning slide leaves it: at rest for good
        // Without animation ReturnToRest leaves m_cross alone, so the state set above stays and
        // StartDrag refuses the cross.
        ReturnToRest(false);
        OpenGate(false);
        // The solved puzzle sends the player straight back.
        GoToScene(kParentScene);
    }
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, kParentScene, 0.0f);
    PostStep(kIgnoreRects);
    m_restoring = false;
}

// The stored track replayed at once; anything it cannot follow resets the grid.
void cScene54::Replay()
{
    const std::wstring text = GetTrackText();
    // The shortest usable text is two digits, a cross dropped but not yet slid. The digits may
    // still name a blocked cell, which the next test catches.
    if (text.size() < 2 || text[0] < L'0' || text[0] > L'4' || text[1] < L'0' || text[1] > L'4') {
        Reset(false);
        return;
    }
    sCell* start = CellAt(text[0] - L'0', text[1] - L'0');
    if (!start || !(start->flags & kFlagOpen)) {
        Reset(false);
        return;
    }
    SetBit(kBitOnGrid);
    start->flags |= kFlagPassed;
    m_current = start;
    m_cross = kCrossOnGrid;
    SetDragging(false);
    MoveCrossTo(CellCentre(start->column, start->row), 0.0f, 0, -1);
    SetComponentAlpha(kView, kGlow, 0.0f);
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (!IsMoveLetter(text[i])) {
            Reset(false);
            return;
        }
        // Without animation Move doesn't write to the record, so replaying a track doesn't
        // lengthen it.
        Move(text[i], false);
    }
    PlaceArrows();
    // A track left during its last slide may have passed every cell: it wins rather than resets.
    if (!WinCheck())
        DeadEndCheck();
}

// --- Update ---

void cScene54::Update()
{
    // Once the return is queued the cross stops following the mouse, until kReturnToRest clears
    // the flag a frame later.
    if (m_cross != kCrossDragged || m_returnQueued)
        return;
    const Vec2 mouse = getMouseWorldPos();
    const Vec2 target{mouse.x + m_grab.x, mouse.y + m_grab.y};
    if (target.y < kLowestCarry) {
        m_returnQueued = true;
        PostStepNextFrame(kReturnToRest);
        return;
    }
    MoveCrossTo(target, 0.0f, 0, -1);
    // Worked out anew each frame, so moving off the grid forgets the cell and Drop then sends the
    // cross back to rest.
    m_current = nullptr;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            sCell* cell = CellAt(c, r);
            if (!(cell->flags & kFlagOpen))
                continue;
            const Vec2 centre = CellCentre(c, r);
            // The circles of neighbouring cells overlap; where two match, the later one in row
            // order stays.
            if (std::hypot(centre.x - target.x, centre.y - target.y) <= m_snap)
                m_current = cell;
        }
}

// --- Events ---

void cScene54::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_PUZZLE_SKIPPED:
        // The gate is already on its way, so a skip must not start it again.
        if (m_gateOpening)
            break;
        SetBit(kBitLatchSolved);
        // Nothing more to steer while the gate opens.
        DisableArrows();
        SetDragging(false);
        OpenGate(true);
        break;
    case EVT_MOUSE_LEFT_UP:
        // Ends the wider ignore area that StartDrag added for the carry; kIgnoreRects puts back
        // the board's area alone.
        PostStepNextFrame(kIgnoreRects);
        break;
    case EVT_PUZZLE_RESET:
        Reset(true);
        break;
    default:
        break;
    }
}

void cScene54::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kCrossEnter:
        FadeTo(Part(kGlow), 1.0f, 0.3f);
        break;
    case kCrossLeave:
        FadeTo(Part(kGlow), 0.0f, 0.3f);
        break;
    case kCrossPress:
        StartDrag();
        break;
    case kCrossClick:
        Drop();
        break;
    case kPlaceArrows:
        PlaceArrows();
        break;
    case kReturnToRest:
        m_returnQueued = false;
        ReturnToRest(true);
        break;
    case kCrossAtRest:
        CrossAtRest();
        break;
    case kSlideEnded:
        cSoundEngine::Instance().StopSfx(kSoundSlide, 0.1f);
        RestartSound(kSoundSlideEnd);
        PlaceArrows();
        // The win is tested first: it sets the solved bit, which makes DeadEndCheck return. The
        // other way round, the final cell, with no free neighbour, would count as a dead end.
        WinCheck();
        DeadEndCheck();
        break;
    case kEnableArrows:
        EnableArrows();
        break;
    case kDisableArrows:
        DisableArrows();
        break;
    case kPulse:
        if (iGUIComponent* c = Part(param))
            FadeComponent(c, c->GetAlpha(), 1.0f, 0.2f, -1, kEaseThereAndBack);
        break;
    case kArrowEnter:
    case kArrowLeave:
        if (!data) {
            ReportMissingData(__LINE__);
            break;
        }
        FadeTo(static_cast<iGUIComponent*>(data), k == kArrowEnter ? 1.0f : 0.0f, 0.2f);
        break;
    case kArrowClick: {
        if (!data) {
            ReportMissingData(__LINE__);
            break;
        }
        auto* arrow = static_cast<iGUIComponent*>(data);
        // Stops the fade-in begun when the mouse entered; otherwise it would bring the clicked
        // arrow back during the slide.
        StopTweens(arrow);
        arrow->SetAlpha(0.0f);
        for (const sArrow& a : kArrowTable)
            if (a.id == arrow->GetId())
                Move(a.letter, true);
        break;
    }
    case kPassCell:
        if (param >= 0 && param < kCells)
            PassCell(param, true);
        break;
    case kLightHorizontal:
    case kLightVertical:
        if (param >= 0 && param < kCells)
            FadeTo(Part((k == kLightHorizontal ? kSegmentH : kSegmentV) + param), 1.0f, 0.2f);
        break;
    case kShowWindow:
    case kHideWindow:
        if (iGUIComponent* c = Part(param))
            c->SetVisible(k == kShowWindow);
        break;
    case kOpenGate:
        OpenGate(true);
        break;
    case kIgnoreRects: {
        cEventQueue& queue = cEventQueue::Instance();
        // The clear has to come before the add, or it would remove the board's area as well. The
        // event carries the member's address, so the rect must outlive it.
        queue.Post(EVT_HUD_IGNORE_RECTS_CLEAR, nullptr, -1, 0.0f);
        queue.Post(EVT_HUD_IGNORE_RECT_ADD, &m_boardRect, -1, 0.0f);
        break;
    }
    case kLeave:
        GoToScene(kParentScene);
        break;
    default:
        break;
    }
}

// --- The cross ---

void cScene54::SetDragging(bool on)
{
    iGUIComponent* cross = Part(kCross);
    if (!cross)
        return;
    cross->SetPixelHitTest(on, 0.0f);
    // The events decide whether the cross reacts to the mouse, and DefinePuzzle reads the click
    // event to tell whether it takes moves.
    if (on)
        SetEvents(cross, GetPrivateEvent(kCrossEnter), GetPrivateEvent(kCrossLeave), EVT_CURSOR_HAND, 0,
                  GetPrivateEvent(kCrossClick));
    else
        SetEvents(cross, 0, 0, 0, 0, 0);
    // The press stays: outside the idle state it does nothing.
    cross->SetPressEvent(GetPrivateEvent(kCrossPress));
}

void cScene54::StartDrag()
{
    if (m_cross != kCrossIdle)
        return;
    iGUIComponent* cross = Part(kCross);
    if (!cross)
        return;
    RestartSound(kSoundPickUp);
    m_cross = kCrossDragged;
    m_current = nullptr;
    const Vec2 mouse = getMouseWorldPos();
    const Vec2 centre = cross->GetCentre();
    // Keeps the distance from mouse to centre so the cross doesn't jump to the pointer: centre 10,
    // 5 and mouse 8, 4 give 2, 1, which Update adds to each new mouse position.
    m_grab = {centre.x - mouse.x, centre.y - mouse.y};
    // The HUD's back area ignores the clicks while the cross is carried.
    cEventQueue::Instance().Post(EVT_HUD_IGNORE_RECT_ADD, &m_dragRect, -1, 0.0f);
}

void cScene54::Drop()
{
    // Only a carried cross is dropped; the click of a cross at rest or on its way is no drop.
    if (m_cross != kCrossDragged || m_returnQueued)
        return;
    if (!m_current) {
        ReturnToRest(true);
        return;
    }
    RestartSound(kSoundPlace);
    SetBit(kBitOnGrid);
    // Only the flag is set here; the dot and latches of this cell change with the first slide,
    // which passes its starting cell too.
    m_current->flags |= kFlagPassed;
    AppendTrack(static_cast<wchar_t>(L'0' + m_current->column));
    AppendTrack(static_cast<wchar_t>(L'0' + m_current->row));
    m_cross = kCrossOnGrid;
    MoveCrossTo(CellCentre(m_current->column, m_current->row), 0.1f, kEaseSettle, kPlaceArrows);
    FadeTo(Part(kGlow), 0.0f, 0.3f);
    SetDragging(false);
    // Timed with the 0.1 s settling move, so the arrows answer when the cross is in place.
    PostStep(kEnableArrows, 0.1f);
}

// The centres of the cross and its glow to the point: at once, or over the seconds with the
// cross posting the step at the end.
void cScene54::MoveCrossTo(const Vec2& centre, float seconds, int easing, int doneStep)
{
    for (int id : {kCross, kGlow}) {
        iGUIComponent* c = Part(id);
        if (!c)
            continue;
        cGUITransform* t = seconds > 0.0f ? TransformOf(c) : nullptr;
        if (t) {
            // Only the cross carries the step, or it would arrive twice. A move made at once posts
            // no step, so such callers do the follow-up themselves.
            const int done = id == kCross && doneStep >= 0 ? GetPrivateEvent(doneStep) : -1;
            t->Move(c->GetCentre(), centre, seconds, done, easing, true, 0.0f);
        } else {
            c->SetCentre(centre);
        }
    }
}

void cScene54::ReturnToRest(bool animated)
{
    const Vec2 rest = pixelToWorld(kRestX, kRestY);
    if (!animated) {
        MoveCrossTo(rest, 0.0f, 0, -1);
        return;
    }
    RestartSound(kSoundRest);
    // Neither a press nor a drop counts in this state; CrossAtRest ends it on arrival.
    m_cross = kCrossReturning;
    MoveCrossTo(rest, 0.25f, kEaseReturn, kCrossAtRest);
}

void cScene54::CrossAtRest()
{
    PlaceArrows();
    DisableArrows();
    // After a win the state stays at returning, so the cross can't be picked up again while the
    // gate opens.
    if (GetBit(kBitLatchSolved))
        return;
    m_cross = kCrossIdle;
    SetDragging(true);
}

// --- Arrows ---

void cScene54::PlaceArrows()
{
    iGUIComponent* cross = Part(kCross);
    if (!cross)
        return;
    // worldToScreen lands half a pixel before the pixel: the nearest whole one is floor(p + 1).
    const Vec2 p = worldToScreen(cross->GetCentre());
    // For example 427.5 gives floor(428.5) = 428, and the left arrow's corner then lies at 428 -
    // 77 = 351.
    const int x = static_cast<int>(std::floor(p.x + 1.0f));
    const int y = static_cast<int>(std::floor(p.y + 1.0f));
    for (const sArrow& a : kArrowTable)
        if (iGUIComponent* arrow = Part(a.id))
            arrow->SetPosition(pixelToWorld(x + a.x, y + a.y));
}

void cScene54::EnableArrows()
{
    // A delayed kEnableArrows can arrive after a reset has taken the cross off the grid; it then
    // does nothing.
    if (!m_current)
        return;
    for (const sArrow& a : kArrowTable) {
        if (IsFree(CellAt(m_current->column + a.dc, m_current->row + a.dr)))
            SetEvents(Part(a.id), GetPrivateEvent(kArrowEnter), GetPrivateEvent(kArrowLeave), EVT_CURSOR_FINGER,
                      EVT_CURSOR_FINGER, GetPrivateEvent(kArrowClick));
        else
            SetEvents(Part(a.id), 0, 0, 0, 0, 0);
    }
}

void cScene54::DisableArrows()
{
    for (const sArrow& a : kArrowTable)
        SetEvents(Part(a.id), 0, 0, 0, 0, 0);
}

// --- Moves ---

void cScene54::Move(wchar_t letter, bool animated)
{
    // The arrows stay dead for the whole slide, so a second click can't start another;
    // DeadEndCheck brings them back at its end if a free neighbour remains.
    DisableArrows();
    if (!m_current)
        return;
    int dc = 0;
    int dr = 0;
    for (const sArrow& a : kArrowTable)
        if (a.letter == letter) {
            dc = a.dc;
            dr = a.dr;
        }
    sCell* cell = m_current;
    int n = 0;
    for (;;) {
        // The flags are set at once, even for an animated slide, and only the pictures wait. Three
        // cells ahead means passes at 0, 0.2, 0.4 and 0.6 s, segments at 0, 0.2 and 0.4 s, and a
        // cross that travels 0.6 s.
        cell->flags |= kFlagPassed;
        const int k = CellNumber(cell->column, cell->row);
        if (animated)
            PostStep(kPassCell, kSecondsPerCell * n, k);
        else
            PassCell(k, false);
        sCell* next = CellAt(cell->column + dc, cell->row + dr);
        if (!IsFree(next))
            break;
        const float delay = kSecondsPerCell * n;
        ++n;
        // One letter stands for the whole slide, however long, and is written only once a free
        // cell is found, so a blocked move leaves no trace in the record.
        if (animated && n == 1)
            AppendTrack(letter);
        LightSegment(*cell, *next, animated, delay);
        cell = next;
    }
    if (n >= 1) {
        if (!m_restoring) {
            cSoundEngine& sound = cSoundEngine::Instance();
            sound.StopSfx(kSoundSlide, 0.0f);
            sound.PlaySfx(kSoundSlide, 1.0f, 0.15f);
        }
        m_current = cell;
        const Vec2 centre = CellCentre(cell->column, cell->row);
        if (animated) {
            MoveCrossTo(centre, kSecondsPerCell * n, 0, kSlideEnded);
        } else {
            MoveCrossTo(centre, 0.0f, 0, -1);
            PlaceArrows();
        }
        return;
    }
    const sCell* neighbour = CellAt(m_current->column + dc, m_current->row + dr);
    // Nothing moved because the way is already used: the track flashes, and the arrows return at
    // 1.6 s, after the last flash at 1.25 s.
    if (animated && neighbour && (neighbour->flags & kFlagOpen) && (neighbour->flags & kFlagPassed)) {
        RestartSound(kSoundDeadEnd);
        FlashTrack();
        PostStep(kEnableArrows, 1.6f);
    }
}

void cScene54::LightSegment(const sCell& from, const sCell& to, bool animated, float delay)
{
    const bool horizontal = from.row == to.row;
    // The smaller column or row names the segment, so sliding left from column 3 to 2 lights the
    // same one as sliding right from 2 to 3.
    const int t = horizontal ? CellNumber(std::min(from.column, to.column), from.row)
                             : CellNumber(from.column, std::min(from.row, to.row));
    const int id = (horizontal ? kSegmentH : kSegmentV) + t;
    if (animated)
        PostStep(horizontal ? kLightHorizontal : kLightVertical, delay, t);
    else if (iGUIComponent* segment = Part(id)) {
        StopTweens(segment);
        segment->SetAlpha(1.0f);
    }
    // Remembered by window id for FlashTrack, and for Reset to make visible again.
    m_litTrack.insert(id);
}

// --- Cells ---

cAnimatedWindowUV2* cScene54::Dot(int k)
{
    iGUIComponent* c = Part(kDot + k);
    return c ? c->AsAnimatedWindowUV2() : nullptr;
}

void cScene54::PassCell(int k, bool animated)
{
    if (cAnimatedWindowUV2* dot = Dot(k)) {
        // The frame list is rebuilt each time: all frames in order to play the change, or just the
        // last one to show the passed state at once.
        dot->ClearFrames();
        if (animated) {
            for (int f = 0; f < kDotFrames; ++f)
                dot->AddFrame(f, 1);
            dot->Play();
        } else {
            dot->AddFrame(kDotFrames - 1, 1);
            dot->Stop();
        }
    }
    MoveLatches(k, true, animated);
}

void cScene54::UnpassCell(int k, bool animated)
{
    if (cAnimatedWindowUV2* dot = Dot(k)) {
        dot->ClearFrames();
        if (animated) {
            // The same frames backwards, so the dot returns to frame 0.
            for (int f = kDotFrames - 1; f >= 0; --f)
                dot->AddFrame(f, 1);
            dot->Play();
        } else {
            dot->AddFrame(0, 1);
            dot->Stop();
        }
    }
    MoveLatches(k, false, animated);
}

void cScene54::MoveLatches(int k, bool passed, bool animated)
{
    const int cx = CellCentreX(k % kColumns);
    const int cy = CellCentreY(k / kColumns);
    for (const sLatch& latch : kLatches) {
        iGUIComponent* c = Part(latch.firstId + k);
        if (!c)
            continue;
        const Vec2 to = pixelToWorld(cx + (passed ? latch.passedX : latch.restX), cy + (passed ? latch.passedY : latch.restY));
        cGUITransform* t = animated ? TransformOf(c) : nullptr;
        if (t) {
            t->Move(*c->GetPosition(), to, kLatchSeconds, -1, 0, false, 0.0f);
        } else {
            // A latch still moving would otherwise carry on and overwrite the position set here.
            StopTweens(c);
            c->SetPosition(to);
        }
    }
}

void cScene54::FlashTrack()
{
    // Drops what is left of an earlier flash, whose hides and shows would mix with the new ones.
    CancelStep(kShowWindow);
    CancelStep(kHideWindow);
    for (int i = 0; i < 3; ++i)
        for (int id : m_litTrack) {
            // Three blinks: hidden at 0, 0.5 and 1 s, shown at 0.25, 0.75 and 1.25 s, so the track
            // ends up visible.
            PostStep(kHideWindow, 0.5f * i, id);
            PostStep(kShowWindow, 0.5f * i + 0.25f, id);
        }
}

// --- Win, dead end, reset ---

bool cScene54::WinCheck()
{
    // True only for the call that wins; a puzzle already solved gives false, so the ending isn't
    // started twice from here.
    if (GetBit(kBitLatchSolved) || AnyCellFree())
        return false;
    SetBit(kBitLatchSolved);
    // Puzzle mode ends, but the HUD keeps its puzzle layout until the gate has opened and the
    // player is back in scene 5: not the location mode.
    PostPuzzleOver(true);
    DisableArrows();
    SetDragging(false);
    FadeTo(Part(kGlow), 1.0f, 0.6f, kEaseThereAndBack);
    // The cross leaves at 0.4 s and needs 0.25 s, so it is at rest by 0.65 s, before the gate
    // starts at 0.8 s.
    PostStep(kReturnToRest, 0.4f);
    PostStep(kOpenGate, 0.8f);
    return true;
}

void cScene54::DeadEndCheck()
{
    if (GetBit(kBitLatchSolved) || !m_current)
        return;
    if (HasFreeNeighbour(*m_current)) {
        EnableArrows();
        return;
    }
    RestartSound(kSoundDeadEnd);
    FlashTrack();
    // The run lets a skip or an earlier reset cancel the event posted next. Its 1.7 s leave time
    // for the flashing, which ends at 1.25 s.
    PuzzleLifecycle().Begin(m_deadEndRun);
    cEventQueue::Instance().Post(EVT_PUZZLE_RESET, nullptr, -1, 1.7f);
}

void cScene54::Reset(bool animated)
{
    // Cancels the whole id range, so that late steps of a slide can't light cells again after the
    // reset. A step placed between these two ids would be cancelled as well.
    for (int k = kPassCell; k <= kHideWindow; ++k)
        CancelStep(k);
    // A flash cut short would leave parts of the track hidden for the rest of the visit.
    for (int id : m_litTrack)
        Show(kView, id, true);
    if (animated) {
        // CrossAtRest makes the cross usable again on arrival. The branch below has no arrival
        // step and does that work itself.
        ReturnToRest(true);
    } else if (m_cross != kCrossIdle) {
        ReturnToRest(false);
        SetComponentAlpha(kView, kGlow, 0.0f);
        // On a solved puzzle the cross must not become idle, or it could be dragged again.
        if (!GetBit(kBitLatchSolved)) {
            m_cross = kCrossIdle;
            SetDragging(true);
        }
        PlaceArrows();
        DisableArrows();
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            sCell* cell = CellAt(c, r);
            const int k = CellNumber(c, r);
            // Tested before the flag is cleared, so that only passed cells play their dot and
            // latches backwards.
            if (cell->flags & kFlagPassed)
                UnpassCell(k, animated);
            cell->flags &= static_cast<unsigned char>(~kFlagPassed);
            for (int id : {kSegmentH + k, kSegmentV + k}) {
                iGUIComponent* segment = Part(id);
                if (!segment)
                    continue;
                if (animated) {
                    FadeTo(segment, 0.0f, 0.2f);
                } else {
                    StopTweens(segment);
                    segment->SetAlpha(0.0f);
                }
            }
        }
    SetBit(kBitOnGrid, false);
    if (cSceneRecord* record = Record())
        record->extrainfo.clear();
    // Without a current cell, Move and EnableArrows do nothing until the cross is dropped again.
    m_current = nullptr;
    m_litTrack.clear();
}

// --- The gate ---

void cScene54::OpenGate(bool animated)
{
    struct sRod {
        int id;
        int x, fromY, toY;
    };
    // The top rod goes down 50 pixels (-90 to -40) and the bottom one up 75 (350 to 275); the
    // start values equal the positions in kGate.
    constexpr sRod kRods[2] = {{kRodTop, 164, -90, -40}, {kRodBottom, 164, 350, 275}};
    constexpr int kGearTurn[2][2] = {{kGearTop, 420}, {kGearBottom, -420}};
    constexpr float kSeconds = 1.5f;
    if (animated) {
        // Set only for the animated opening, where it makes a later skip do nothing.
        m_gateOpening = true;
        RestartSound(kSoundGate);
    }
    for (const sRod& rod : kRods) {
        iGUIComponent* c = Part(rod.id);
        if (!c)
            continue;
        const Vec2 to = pixelToWorld(rod.x, rod.toY);
        cGUITransform* t = animated ? TransformOf(c) : nullptr;
        if (t)
            t->Move(pixelToWorld(rod.x, rod.fromY), to, kSeconds, -1, kEaseGate, false, 0.0f);
        else
            c->SetPosition(to);
    }
    for (const auto& gear : kGearTurn) {
        iGUIComponent* c = Part(gear[0]);
        if (!c)
            continue;
        const float to = gear[1] * kDegree;
        cGUITransform* t = animated ? TransformOf(c) : nullptr;
        if (t)
            t->Rotate(0.0f, to, kSeconds, -1, kEaseGate, 0.0f);
        else
            c->SetRotation(to);
    }
    // Leaves half a second after the 1.5 s movement. Without animation no step is posted; Start
    // changes the scene itself.
    if (animated)
        PostStep(kLeave, 2.0f);
}
