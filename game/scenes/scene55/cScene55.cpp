/*
 * Runs a 3 x 3 picture puzzle in which twelve arrows push a whole row or column round by one cell,
 * the tile pushed out coming back at the other end. Events drive it: arming measures the cells and
 * loads the saved arrangement, a press goes through Slide, and a timed end event gives the arrows
 * back and tests for the solution. m_cells holds the arrangement and changes at the press, so the
 * tiles on screen travel towards a state that is already decided and saved. Slides, layouts and
 * resets place tiles by m_centres, which arming fills, so arming has to come first. The puzzle
 * lifecycle object decides whether moves are still taken and finishes slides that are cut short.
 */
#include "game/scenes/scene55/cScene55.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sRenderStates.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

namespace {

constexpr int kGuid = cScene55::kGuid;
constexpr int kAmbience = 105012;
constexpr int kSurface = 5;
// The cell size gives only the distance a slide travels; where the tiles land comes from
// m_centres.
constexpr int kCellWidth = 160;
constexpr int kCellHeight = 135;
constexpr float kSlideSeconds = 0.5f;
constexpr float kHoverSeconds = 0.5f;
constexpr float kHoverAlpha = 0.5f;
constexpr float kResetSeconds = 0.5f;
constexpr float kSolveNowSeconds = 0.7f;
constexpr float kHighlightAgain = 0.7f;
// The last glow starts at 1.1 s and fades in over kGenericFade, 0.5 s, so it is full at 1.6 s,
// before this delay runs out. Lengthening the glows means moving this too.
constexpr float kSolvedShownDelay = 1.9f;
constexpr float kGenericFade = 0.5f;

// Glows light up around the picture's rim, then the centre: tile, delay.
struct sGlowStep {
    int tile;
    float delay;
};
constexpr sGlowStep kGlowOrder[cScene55::kCells] = {
    {118, 0.7f}, {119, 0.75f}, {120, 0.8f}, {123, 0.85f}, {126, 0.9f},
    {125, 0.95f}, {124, 1.0f}, {121, 1.05f}, {122, 1.1f},
};

// Arrow, its twin, its press event and its line, in id order from 102.
struct sArrowRow {
    int twin;
    int press;
    int line;
};
constexpr sArrowRow kArrows[12] = {
    {107, cScene55::kEvtColumnBack, 2},    {106, cScene55::kEvtColumnBack, 1},    {105, cScene55::kEvtColumnBack, 0},
    {104, cScene55::kEvtColumnForward, 0}, {103, cScene55::kEvtColumnForward, 1}, {102, cScene55::kEvtColumnForward, 2},
    {113, cScene55::kEvtRowBack, 2},       {112, cScene55::kEvtRowBack, 1},       {111, cScene55::kEvtRowBack, 0},
    {110, cScene55::kEvtRowForward, 0},    {109, cScene55::kEvtRowForward, 1},    {108, cScene55::kEvtRowForward, 2},
};
constexpr int kFirstColumnArrow = 102;
constexpr int kLastColumnArrow = 107;
constexpr int kFirstRowArrow = 108;
constexpr int kLastRowArrow = 113;

const sArrowRow* ArrowRow(int arrow)
{
    if (arrow < cScene55::kFirstArrow || arrow > cScene55::kLastArrow)
        return nullptr;
    return &kArrows[arrow - cScene55::kFirstArrow];
}

bool IsRowArrow(int arrow)
{
    return arrow >= kFirstRowArrow && arrow <= kLastRowArrow;
}

void StopTweens(iGUIComponent* c)
{
    // Accepts null, so callers can pass a part without testing it first.
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

// The first cell of a line and the step between its cells.
int LineCell(bool row, int line, int index)
{
    // Cells are numbered row by row: index 2 of row 1 is 3 * 1 + 2 = 5, and index 2 of column 1 is
    // 1 + 3 * 2 = 7.
    return row ? 3 * line + index : line + 3 * index;
}

} // namespace

cScene55::cScene55() : cDataDrivenScene(kScene, kGuid, kParentScene, "data/Scene55/")
{
    SetSceneFiles("scene.mis", nullptr);
    SetSceneSounds(kSoundColumn, kSoundSolved);
    SetAmbience(kAmbience);
    SetStateScene(kParentScene);
    SetFootstepSurface(kSurface);
    // Only the scene's own bands: the HUD's, the tutorial's and the dialogues' events between
    // them belong to others.
    CancelRangeOnRelease(16000, 16019);
    CancelRangeOnRelease(kEvtArm, 109010);
    DefinePuzzle();
}

void cScene55::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([] { return IsSolved(); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int arrow = kFirstArrow; arrow <= kLastArrow; ++arrow)
            if (iGUIComponent* c = Part(arrow))
                out.push_back(c);
    });
    puzzle.SetLayoutTexts([] { return FormatState(kStartArrangement); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] { return FormatState(kSolvedArrangement); });
    // The picture as it lies: a slide shifts the arrangement at its press, so a leave during the
    // slide that makes it whole finds it solved.
    puzzle.SetJudgement([this] { return m_cells == kSolvedArrangement; },
                        [] { SetSceneRecordBit(kScene, kBitSolved, true); });
    // The presses are the arrows' shared events, which the kit's move steps do not cover: Slide
    // asks TakesMove itself. A skip or a reset lays the tiles anew: the slides under way end on
    // their cells first, so that no late end gives arrows back or judges the new layout. Leaving
    // ends them too, and the picture they made is judged.
    m_slideRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kFinish, [this](ePuzzleCut) { FinishSlides(); }});
    // The picture whole but for its first column, one slide back: the arrow that slides it on.
    puzzle.SetSolvingMove(
        [this] {
            Arrangement oneSlideLeft = kSolvedArrangement;
            ShiftColumnBack(oneSlideLeft, 0);
            if (cSceneRecord* record = Record())
                record->extrainfo = FormatState(oneSlideLeft);
        },
        [this] { return cPuzzleLifecycle::PostClick(Part(105)); });
}

// --- Tables ---

int cScene55::MirrorArrow(int arrow)
{
    const sArrowRow* row = ArrowRow(arrow);
    return row ? row->twin : -1;
}

// Answers -1 for column arrows as well as for unknown ids, which lets Slide and EndSlide drop an
// event whose direction does not fit its arrow.
int cScene55::RowOfArrow(int arrow)
{
    const sArrowRow* row = ArrowRow(arrow);
    return row && IsRowArrow(arrow) ? row->line : -1;
}

int cScene55::ColumnOfArrow(int arrow)
{
    const sArrowRow* row = ArrowRow(arrow);
    return row && !IsRowArrow(arrow) ? row->line : -1;
}

// Moves each tile one index up and wraps the last to the front: a row of 121, 122, 123 becomes
// 123, 121, 122. The row must be 0 to 2; nothing here checks it. ShiftRowBack is the exact
// inverse, which PostLayout relies on.
void cScene55::ShiftRowForward(Arrangement& cells, int row)
{
    const int last = cells[3 * row + 2];
    cells[3 * row + 2] = cells[3 * row + 1];
    cells[3 * row + 1] = cells[3 * row];
    cells[3 * row] = last;
}

void cScene55::ShiftRowBack(Arrangement& cells, int row)
{
    const int first = cells[3 * row];
    cells[3 * row] = cells[3 * row + 1];
    cells[3 * row + 1] = cells[3 * row + 2];
    cells[3 * row + 2] = first;
}

// Moves tiles towards the higher rows and wraps row 2 to row 0: a column of 118, 121, 124 becomes
// 124, 118, 121. ShiftColumnBack undoes it.
void cScene55::ShiftColumnForward(Arrangement& cells, int column)
{
    const int top = cells[column + 6];
    cells[column + 6] = cells[column + 3];
    cells[column + 3] = cells[column];
    cells[column] = top;
}

void cScene55::ShiftColumnBack(Arrangement& cells, int column)
{
    const int bottom = cells[column];
    cells[column] = cells[column + 3];
    cells[column + 3] = cells[column + 6];
    cells[column + 6] = bottom;
}

// Writes the rows with commas inside and a semicolon after each, such as "118,119,120;
// 121,122,123; 124,125,126;". ParseState expects the same separators, so the two must change
// together, and saved records depend on them.
std::wstring cScene55::FormatState(const Arrangement& cells)
{
    cPuzzleStateWriter out;
    for (int row = 0; row < 3; ++row) {
        out.Int(cells[3 * row], L',').Int(cells[3 * row + 1], L',').Int(cells[3 * row + 2], L';');
        if (row < 2)
            out.Char(L' ');
    }
    return out.Get();
}

// Empty text stands for a puzzle not yet touched and reads as the start text. Text that does not
// parse to the end, or that repeats a tile, falls back to the whole start arrangement, never to a
// partly read one.
cScene55::Arrangement cScene55::ParseState(const std::wstring& text)
{
    cPuzzleStateReader in(text.empty() ? std::wstring(kStartText) : text);
    Arrangement read{};
    for (int i = 0; i < kCells; ++i)
        read[i] = in.Int(kFirstTile, kLastTile, i % 3 == 2 ? L';' : L',');
    if (!in.Finish())
        return kStartArrangement;
    // Every tile once: a repeated one would leave another tile without a cell.
    std::array<bool, kCells> seen{};
    for (int id : read) {
        // The id is used as an index after subtracting the first tile, so this relies on the range
        // given to the reader above and has to stay behind the Finish test.
        if (seen[id - kFirstTile])
            return kStartArrangement;
        seen[id - kFirstTile] = true;
    }
    return read;
}

// --- Cartridge ---

void cScene55::Init()
{
    cDataDrivenScene::Init();
    // Keeps UpdateHover idle until the arm event has prepared the arrows and highlights for this
    // visit.
    m_armed = false;
}

void cScene55::Start()
{
    // The saved picture is judged before the data asks whether it was solved before: a whole
    // picture left before its slide ended is solved, and the data disarms it.
    m_cells = IsSolved() ? kSolvedArrangement : ParseState(Record() ? Record()->extrainfo : std::wstring());
    PuzzleLifecycle().Judge();
    cDataDrivenScene::Start();
}

void cScene55::Update()
{
    cDataDrivenScene::Update();
    UpdateHover();
}

void cScene55::UpdateHover()
{
    if (!m_armed || !IsGroupActive(kGuid))
        return;
    const Vec2 mouse = getMouseWorldPos();
    for (int arrow = kFirstArrow; arrow <= kLastArrow; ++arrow) {
        iGUIComponent* c = Part(arrow);
        if (!c)
            continue;
        // A disabled arrow counts as not hovered. Slide disables the pressed arrow, so its pair of
        // highlights goes dark during the slide and lights anew once EndSlide enables it under a
        // resting mouse.
        const bool hovered = c->IsEnabled() && c->IsMouseOver(mouse.x, mouse.y);
        const bool lit = c->GetUserFlag(kFlagHover);
        // Fades start only when the state changes. Without the stored flag the tweens would be
        // stopped and restarted on every frame.
        if (hovered == lit)
            continue;
        // Both arrows of the line light together, whichever one the mouse is over.
        for (int id : {arrow, MirrorArrow(arrow)}) {
            iGUIComponent* highlight = Part(id + kHighlightOffset);
            StopTweens(highlight);
            FadeComponent(highlight, -1.0f, hovered ? kHoverAlpha : 0.0f, kHoverSeconds, -1, 0);
        }
        c->SetUserFlag(kFlagHover, hovered);
    }
}

// --- Events ---

void cScene55::OnSharedEvent(int eventId, void* data, int param)
{
    if (IsKeyboardEvent(param))
        return;
    switch (eventId) {
    case kEvtEnable:
    case kEvtDisable:
    case kEvtShow:
    case kEvtHide:
    case kEvtAdditive:
    case kEvtAlphaBlend:
    case kEvtFadeOut:
    case kEvtFadeIn:
    case kEvtFadeInQuick:
    case kEvtFadeOutQuick:
        HandleGenericEvent(eventId, param);
        break;
    case kEvtRowForward:
    case kEvtRowBack:
    case kEvtColumnBack:
    case kEvtColumnForward:
        // Attached data marks a real press, which sounds; the same event without data slides the
        // line silently.
        Slide(eventId, data != nullptr, param);
        break;
    case kEvtRowForwardEnd:
    case kEvtRowBackEnd:
    case kEvtColumnBackEnd:
    case kEvtColumnForwardEnd:
        EndSlide(eventId, param);
        break;
    case kEvtArm:
        Arm();
        break;
    case kEvtDisarm:
        Disarm();
        break;
    case kEvtReset:
        Reset(kStartArrangement, kResetSeconds);
        break;
    case kEvtSolveNow:
        Reset(kSolvedArrangement, kSolveNowSeconds);
        // Reset sets m_cells at once, so this test passes straight away although the tiles are
        // laid by events still in the queue. The solved event is posted after those layout events.
        CheckSolved();
        break;
    case kEvtLayRowForward:
    case kEvtLayRowBack:
    case kEvtLayColumnBack:
    case kEvtLayColumnForward:
        LayLine(eventId, param);
        break;
    case kEvtSolved:
        ShowSolved();
        break;
    default:
        break;
    }
}

void cScene55::HandleGenericEvent(int eventId, int componentId)
{
    iGUIComponent* c = Part(componentId);
    if (!c)
        return;
    switch (eventId) {
    case kEvtEnable:
        c->SetEnabled(true);
        break;
    case kEvtDisable:
        c->SetEnabled(false);
        break;
    case kEvtShow:
        // Alpha is restored as well, because a fade-out leaves a component visible at alpha 0 and
        // making it visible alone would show nothing.
        c->SetAlpha(1.0f);
        c->SetVisible(true);
        break;
    case kEvtHide:
        c->SetVisible(false);
        break;
    case kEvtAdditive:
        ApplyRenderStates(*c, kRenderAddedClamped);
        break;
    case kEvtAlphaBlend:
        ApplyRenderStates(*c, kRenderLaidOverClamped);
        break;
    case kEvtFadeOut:
        FadeComponent(c, 1.0f, 0.0f, kGenericFade, kEvtFadeDone, 125);
        break;
    case kEvtFadeIn:
        c->SetVisible(true);
        FadeComponent(c, 0.0f, 1.0f, kGenericFade, kEvtFadeDone, 125);
        break;
    // The quick fades last as long as the plain ones, kGenericFade; they differ in setting the
    // starting alpha at once and in passing -1 where the others pass kEvtFadeDone.
    case kEvtFadeInQuick:
        c->SetAlpha(0.0f);
        c->SetVisible(true);
        FadeComponent(c, 0.0f, 1.0f, kGenericFade, -1, 103);
        break;
    case kEvtFadeOutQuick:
        c->SetAlpha(1.0f);
        c->SetVisible(true);
        FadeComponent(c, 1.0f, 0.0f, kGenericFade, -1, 103);
        break;
    default:
        break;
    }
}

// --- Arming ---

void cScene55::Arm()
{
    LoadState();
    AddHudIgnoreRect(368, 609, 537, 97);
    for (int arrow = kFirstArrow; arrow <= kLastArrow; ++arrow) {
        if (iGUIComponent* c = Part(arrow)) {
            // Three arrows share each press event, so the event tells only the direction. The
            // arrow's own id, set as the tag below, is what picks the line in the table.
            c->SetClickEvent(ArrowRow(arrow)->press);
            c->SetDragOverEvent(EVT_CURSOR_FINGER);
            c->SetHoverEvent(EVT_CURSOR_FINGER);
            c->SetEnabled(true);
            c->SetUserFlag(kFlagHover, false);
            c->SetEventTag(arrow);
        }
        if (iGUIComponent* highlight = Part(arrow + kHighlightOffset)) {
            highlight->SetAlpha(0.0f);
            highlight->SetVisible(true);
        }
    }
    m_armed = true;
}

void cScene55::Disarm()
{
    m_armed = false;
    EnableArrows(kFirstArrow, kLastArrow, false);
    PostEvent(EVT_HUD_IGNORE_RECTS_CLEAR);
}

// Takes the centre of tile kFirstTile + i as the centre of cell i, so the tiles must still stand
// in id order when this runs. The centres are read before the layout is posted, since every later
// placement uses them.
void cScene55::LoadState()
{
    m_cells = kSolvedArrangement;
    for (int i = 0; i < kCells; ++i)
        if (iGUIComponent* tile = Part(kFirstTile + i))
            m_centres[static_cast<std::size_t>(i)] = tile->GetCentre();
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    // A solved picture shows whole, whatever a press after the solve once saved.
    m_cells = IsSolved() ? kSolvedArrangement
                         : ParseState(profile ? profile->GetSceneRecord(kScene).extrainfo : std::wstring());
    PostLayout();
}

// Without a current profile nothing is saved and play goes on.
void cScene55::SaveState() const
{
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(kScene).extrainfo = FormatState(m_cells);
}

// A row event sets only a tile's x and a column event only its y, so both loops are needed to
// bring a tile to its cell. For a tile that belongs in cell 5, row 1 gives the x and column 2
// gives the y.
void cScene55::PostLayout() const
{
    // Each pair shifts a line and back: the arrangement stays, every tile lands on its cell.
    for (int row = 0; row < 3; ++row) {
        PostEvent(kEvtLayRowForward, 0.0f, row);
        PostEvent(kEvtLayRowBack, 0.0f, row);
    }
    for (int column = 0; column < 3; ++column) {
        PostEvent(kEvtLayColumnBack, 0.0f, column);
        PostEvent(kEvtLayColumnForward, 0.0f, column);
    }
}

void cScene55::LayLine(int eventId, int line)
{
    if (line < 0 || line > 2)
        return;
    const bool row = eventId == kEvtLayRowForward || eventId == kEvtLayRowBack;
    switch (eventId) {
    case kEvtLayRowForward: ShiftRowForward(m_cells, line); break;
    case kEvtLayRowBack: ShiftRowBack(m_cells, line); break;
    case kEvtLayColumnBack: ShiftColumnBack(m_cells, line); break;
    default: ShiftColumnForward(m_cells, line); break;
    }
    // Works on the line as already shifted, so each tile goes to its new cell. The other
    // coordinate is left as it is for the crossing line's event to set.
    for (int i = 0; i < 3; ++i) {
        const int cell = LineCell(row, line, i);
        iGUIComponent* tile = Part(m_cells[static_cast<std::size_t>(cell)]);
        if (!tile)
            continue;
        Vec2 centre = tile->GetCentre();
        const Vec2& target = m_centres[static_cast<std::size_t>(cell)];
        (row ? centre.x : centre.y) = row ? target.x : target.y;
        tile->SetCentre(centre);
    }
}

// --- Slides ---

void cScene55::Slide(int eventId, bool pressed, int arrow)
{
    const bool row = eventId == kEvtRowForward || eventId == kEvtRowBack;
    // A direction that does not match the arrow yields -1 and is ignored: a row event with arrow
    // 103, a column arrow, does nothing.
    const int line = row ? RowOfArrow(arrow) : ColumnOfArrow(arrow);
    // The solved picture takes no slide, whoever asks: a press that came before the arrows were
    // disarmed, or the data.
    if (line < 0 || !PuzzleLifecycle().TakesMove())
        return;
    PuzzleLifecycle().Begin(m_slideRun);
    if (pressed)
        RestartSound(row ? kSoundRow : kSoundColumn);
    const Vec2 step = pixelSizeToWorld(kCellWidth, kCellHeight);

    // Arrows of the crossing direction stay off while a line moves, since a crossing line would
    // share a tile with it and both would move that tile at once. Arrows of the parallel lines are
    // left alone.
    if (row)
        EnableArrows(kFirstColumnArrow, kLastColumnArrow, false);
    else
        EnableArrows(kFirstRowArrow, kLastRowArrow, false);
    if (iGUIComponent* c = Part(arrow)) {
        c->SetUserFlag(kFlagSliding, true);
        c->SetVisible(true);
        c->SetEnabled(false);
    }
    HideComponent(Part(arrow + kHighlightOffset));
    DisableComponent(Part(MirrorArrow(arrow)));

    // Where the line's tiles come from: one step before their new cells.
    Vec2 from{0.0f, 0.0f};
    int wrapCell = 0;
    switch (eventId) {
    case kEvtRowForward: wrapCell = 3 * line + 2; from = {step.x, 0.0f}; break;
    case kEvtRowBack: wrapCell = 3 * line; from = {-step.x, 0.0f}; break;
    case kEvtColumnBack: wrapCell = line; from = {0.0f, step.y}; break;
    default: wrapCell = line + 6; from = {0.0f, -step.y}; break;
    }

    // The tile pushed out leaves as its copy while it fades in at the other end.
    const int wrapTile = m_cells[static_cast<std::size_t>(wrapCell)];
    iGUIComponent* wrap = Part(wrapTile);
    iGUIComponent* copy = Part(wrapTile + kCopyOffset);
    if (wrap && copy) {
        const Vec2 cell = m_centres[static_cast<std::size_t>(wrapCell)];
        Vec2 start = wrap->GetCentre();
        (row ? start.x : start.y) = row ? cell.x : cell.y;
        // The other tiles travel from target + from to target, a move of minus from. Subtracting
        // it here sends the copy the same way and distance, so the line appears to move as one
        // piece.
        const Vec2 out{start.x - from.x, start.y - from.y};
        cGUITransform* t = copy->GetTransform();
        t->Move(start, out, kSlideSeconds, -1, 103, true, 0.0f);
        t->Fade(1.0f, 0.5f, kSlideSeconds, -1, 111, 0.0f, false);
        FadeComponent(wrap, 0.0f, 1.0f, kSlideSeconds, -1, 13);
        PostEvent(kEvtShow, 0.0f, wrapTile + kCopyOffset);
        PostEvent(kEvtHide, kSlideSeconds, wrapTile + kCopyOffset);
    }

    // Must stand between reading wrapTile, which needs the old arrangement, and the loop below,
    // which looks up the tiles by their new cells.
    switch (eventId) {
    case kEvtRowForward: ShiftRowForward(m_cells, line); break;
    case kEvtRowBack: ShiftRowBack(m_cells, line); break;
    case kEvtColumnBack: ShiftColumnBack(m_cells, line); break;
    default: ShiftColumnForward(m_cells, line); break;
    }

    const bool downward = eventId == kEvtRowForward || eventId == kEvtColumnBack;
    for (int k = 0; k < 3; ++k) {
        const int cell = LineCell(row, line, downward ? 2 - k : k);
        iGUIComponent* tile = Part(m_cells[static_cast<std::size_t>(cell)]);
        if (!tile)
            continue;
        const Vec2 target = m_centres[static_cast<std::size_t>(cell)];
        Vec2 to = tile->GetCentre();
        (row ? to.x : to.y) = row ? target.x : target.y;
        const Vec2 start{to.x + from.x, to.y + from.y};
        tile->GetTransform()->Move(start, to, kSlideSeconds, -1, 103, true, 0.0f);
    }

    // Saved before the tiles arrive, so leaving in mid-slide keeps the move.
    SaveState();
    // Relies on the four end events following the same order as the four press events, with the
    // same gap between each pair.
    const int endEvent = eventId + (kEvtRowForwardEnd - kEvtRowForward);
    // One end event serves the whole line; the tile moves themselves pass -1 as their event.
    PostEvent(endEvent, kSlideSeconds, arrow);
}

void cScene55::EndSlide(int eventId, int arrow)
{
    const bool row = eventId == kEvtRowForwardEnd || eventId == kEvtRowBackEnd;
    if ((row ? RowOfArrow(arrow) : ColumnOfArrow(arrow)) < 0)
        return;
    // The sliding flag has to be cleared before the test below, or this arrow would count as still
    // moving and the run would never be done. With rows 0 and 1 sliding, the first end leaves the
    // run open and the second closes it.
    StopSliding(arrow);
    if (!AnySliding(kFirstArrow, kLastArrow))
        PuzzleLifecycle().Done(m_slideRun);
    // Solved while this line still slid: its arrows stay disabled with the others, and the solve
    // is not announced twice.
    if (!PuzzleLifecycle().TakesMove())
        return;
    for (int id : {arrow, MirrorArrow(arrow)})
        if (iGUIComponent* c = Part(id))
            c->SetEnabled(true);
    if (row)
        GateColumnArrows();
    else
        GateRowArrows();
    CheckSolved();
}

// Arrows are drawn only while their line slides; at rest the arrow is invisible and its highlight
// takes over.
void cScene55::StopSliding(int arrow)
{
    if (iGUIComponent* c = Part(arrow)) {
        c->SetUserFlag(kFlagSliding, false);
        c->SetVisible(false);
    }
    if (iGUIComponent* highlight = Part(arrow + kHighlightOffset))
        highlight->SetVisible(true);
}

// Jumps to the end of all slides under way. m_cells already holds their result, so each tile can
// be put straight on its cell.
void cScene55::FinishSlides()
{
    cEventQueue& queue = cEventQueue::Instance();
    // Covers all four end events only while row forward's is the lowest id and column forward's
    // the highest.
    queue.CancelPendingInRange(kEvtRowForwardEnd, kEvtColumnForwardEnd);
    for (int id = kFirstTile; id <= kLastTile; ++id) {
        // A hide left in the queue would later cut off the copy that Reset shows fading over the
        // new picture.
        queue.CancelPendingMatching(kEvtHide, nullptr, id + kCopyOffset);
        iGUIComponent* copy = Part(id + kCopyOffset);
        StopTweens(copy);
        HideComponent(copy);
    }
    for (int i = 0; i < kCells; ++i)
        if (iGUIComponent* tile = Part(m_cells[static_cast<std::size_t>(i)])) {
            StopTweens(tile);
            tile->SetAlpha(1.0f);
            tile->SetCentre(m_centres[static_cast<std::size_t>(i)]);
        }
    for (int arrow = kFirstArrow; arrow <= kLastArrow; ++arrow)
        if (const iGUIComponent* c = Part(arrow); c && c->GetUserFlag(kFlagSliding))
            StopSliding(arrow);
    // After a solve, or when the puzzle is not armed, the arrows keep the state they have.
    if (m_armed && PuzzleLifecycle().TakesMove())
        EnableArrows(kFirstArrow, kLastArrow, true);
}

void cScene55::GateColumnArrows()
{
    // With two rows sliding, the first to end leaves the column arrows off; they come back with
    // the last one. GateRowArrows does the same the other way round.
    if (!AnySliding(kFirstRowArrow, kLastRowArrow))
        EnableArrows(kFirstColumnArrow, kLastColumnArrow, true);
}

void cScene55::GateRowArrows()
{
    if (!AnySliding(kFirstColumnArrow, kLastColumnArrow))
        EnableArrows(kFirstRowArrow, kLastRowArrow, true);
}

void cScene55::CheckSolved()
{
    if (m_cells != kSolvedArrangement)
        return;
    RestartSound(kSoundSolved);
    PostEvent(kEvtSolved);
}

void cScene55::ShowSolved()
{
    SetSceneBit(kBitSolved, true);
    PostPuzzleOver(false);
    for (int arrow = kFirstArrow; arrow <= kLastArrow; ++arrow) {
        PostEvent(kEvtFadeIn, 0.0f, arrow + kHighlightOffset);
        // Each fade-in starts from alpha 0 and takes 0.5 s, so the highlights brighten, drop to
        // dark at 0.7 s and brighten a second time.
        PostEvent(kEvtFadeIn, kHighlightAgain, arrow + kHighlightOffset);
    }
    for (int tile = kFirstTile; tile <= kLastTile; ++tile) {
        iGUIComponent* glow = Part(tile + kGlowOffset);
        iGUIComponent* source = Part(tile);
        if (!glow || !source)
            continue;
        // The glow is placed where its tile lies now, so the layout must have been applied before
        // this event is handled.
        glow->SetPosition(*source->GetPosition());
        glow->SetAlpha(0.0f);
        glow->SetVisible(true);
    }
    for (const sGlowStep& g : kGlowOrder)
        PostEvent(kEvtFadeIn, g.delay, g.tile + kGlowOffset);
    PostEvent(kEvtSolvedShown, kSolvedShownDelay);
}

void cScene55::Reset(const Arrangement& to, float copySeconds)
{
    // Comes first, so that running slides settle and their end events are gone before the new
    // arrangement replaces m_cells.
    PuzzleLifecycle().EndRunning(ePuzzleCut::kReset);
    for (int arrow = kFirstArrow; arrow <= kLastArrow; ++arrow) {
        if (iGUIComponent* c = Part(arrow)) {
            StopTweens(c);
            c->SetEnabled(true);
            c->SetVisible(false);
            c->SetUserFlag(kFlagHover, false);
        }
        if (iGUIComponent* highlight = Part(arrow + kHighlightOffset)) {
            StopTweens(highlight);
            highlight->SetEnabled(false);
            highlight->SetAlpha(0.0f);
            highlight->SetVisible(true);
        }
    }
    for (int id = kFirstTile; id <= kLastTile; ++id) {
        iGUIComponent* tile = Part(id);
        if (!tile)
            continue;
        StopTweens(tile);
        tile->SetEnabled(false);
        tile->SetVisible(true);
        tile->SetAlpha(1.0f);
        tile->SetUserFlag(kFlagSliding, false);
        // The old picture fades away over the new one.
        if (iGUIComponent* copy = Part(id + kCopyOffset)) {
            StopTweens(copy);
            // The copy takes the tile's place before the layout events move the tile, which is
            // what keeps the old picture in view while it fades.
            copy->SetCentre(tile->GetCentre());
            copy->SetVisible(true);
            copy->SetAlpha(1.0f);
            FadeComponent(copy, 1.0f, 0.0f, copySeconds, -1, 103);
        }
    }
    m_cells = to;
    // The layout events shift m_cells and shift it back, so the new arrangement has to be assigned
    // before they are posted.
    PostLayout();
    SaveState();
}

// --- Helpers ---

void cScene55::EnableArrows(int first, int last, bool on) const
{
    for (int arrow = first; arrow <= last; ++arrow)
        if (iGUIComponent* c = Part(arrow))
            c->SetEnabled(on);
}

bool cScene55::AnySliding(int first, int last) const
{
    for (int arrow = first; arrow <= last; ++arrow)
        if (const iGUIComponent* c = Part(arrow); c && c->GetUserFlag(kFlagSliding))
            return true;
    return false;
}
