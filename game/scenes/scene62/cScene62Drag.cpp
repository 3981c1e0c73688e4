// The hand work of scene 62's jigsaw: picking a piece up, carrying it, dropping it onto the
// board, the same-kind rule, the flights home and the glows under the mouse.
#include "game/scenes/scene62/cScene62.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/state/cSceneRecord.h"

using S = cScene62;

namespace {

constexpr float kPickUpFadeSeconds = 0.2f;
constexpr float kGlowSeconds = 0.1f;
constexpr float kGlowAlpha = 0.6f;
constexpr float kFlashAlpha = 0.4f;
// Delay before BackToSide tries again while the loose window's transform is still running.
constexpr float kTweenWait = 0.2f;
// Below this the carried piece is let go (world units); near the screen's sides the HUD's bar
// rises higher.
constexpr float kDropLimit = -0.4323f;
constexpr float kDropLimitAtSides = -0.3165f;
constexpr float kSideLeft = -0.5691f;
constexpr float kSideRight = 0.4338f;

// Accepts null, so callers can pass the result of Window() straight in.
void MoveToFront(iGUIComponent* c)
{
    if (cGUIMenu* group = c ? c->GetGroup() : nullptr)
        group->MoveComponentToFront(c->GetId());
}

// Stops whatever the transform is doing first, so a glow that is still fading in can be turned
// round without two fades competing. Null components are ignored.
void FadeTo(iGUIComponent* c, float to, float seconds)
{
    cGUITransform* t = c ? c->GetTransform() : nullptr;
    if (!t)
        return;
    t->StopAll();
    t->Fade(-1.0f, to, seconds, -1, 0, 0.0f, false);
}

// GetTransformIfMade keeps this a pure query: a component without a transform counts as idle.
bool Running(iGUIComponent* c)
{
    cGUITransform* t = c ? c->GetTransformIfMade() : nullptr;
    return t && t->IsRunning();
}

} // namespace

// Starts a carry from either side of the board. The window may be the loose one or, with
// kFromBoard, the placed one, but the placed window is what follows the mouse. m_dragging blocks a
// second pick-up until Drop clears it.
void cScene62::PickUp(iGUIComponent* window, int param)
{
    if (m_dragging)
        return;
    const int k = PieceOf(window->GetId());
    iGUIComponent* placed = Window(PlacedId(k));
    iGUIComponent* loose = Window(LooseId(k));
    // The test of k matters even when both windows exist: for k = 0 the ids come out as 100 and
    // 101, which are the two background windows.
    if (k == 0 || !placed || !loose)
        return;
    const int index = k - 1;
    m_dragging = true;
    m_dragged[index] = window;
    PostStep(kSideGlowOff, 0.0f, -1, loose);

    const Vec2 mouse = getMouseWorldPos();
    // A loose piece is centred on the pointer. A piece taken from the board keeps its distance to
    // the pointer, so it doesn't jump when grabbed.
    if (window == loose) {
        m_grabOffset = {0.0f, 0.0f};
    } else {
        const Vec2 centre = placed->GetCentre();
        m_grabOffset = {centre.x - mouse.x, centre.y - mouse.y};
    }
    if (param != kFromBoard) {
        if (cGUITransform* t = placed->GetTransform())
            t->Fade(0.5f, 1.0f, kPickUpFadeSeconds, -1, 0, 0.0f, false);
        loose->SetEnabled(false);
        PostStep(kHideLoose, 0.0f, -1, loose);
    }
    m_dragged[index] = placed;
    placed->SetVisible(true);
    m_pieceHeld = true;
    RestartSound(kSoundPickUp);
    // The order counts: the back shadows are raised after the piece, so they end up in front of
    // it.
    MoveToFront(placed);
    MoveToFront(Window(kBackShadow1));
    MoveToFront(Window(kBackShadow2));
}

void cScene62::FollowMouse()
{
    if (!m_pieceHeld)
        return;
    const Vec2 mouse = getMouseWorldPos();
    // The sides let go sooner: with the mouse at y = -0.35 a piece is still carried at x = 0, but
    // released at x = -0.6, where the limit is -0.3165.
    const float limit = mouse.x < kSideLeft || mouse.x > kSideRight ? kDropLimitAtSides : kDropLimit;
    for (int i = 0; i < kPieces && m_pieceHeld; ++i) {
        iGUIComponent* piece = m_dragged[i];
        if (!piece)
            continue;
        piece->SetCentre({mouse.x + m_grabOffset.x, mouse.y + m_grabOffset.y});
        // The param tells DropPiece that the carry forced this release: piece 5 has index 4 and
        // posts 7.
        if (mouse.y < limit)
            PostEvent(EVT_MOUSE_LEFT_UP, 0.0f, i + kDropLimitParam);
    }
}

// Empties each slot before handling its piece, so a further release for the same carry finds
// nothing to drop.
void cScene62::Drop(int param)
{
    m_pieceHeld = false;
    for (int i = 0; i < kPieces; ++i) {
        iGUIComponent* placed = m_dragged[i];
        if (!placed)
            continue;
        m_dragged[i] = nullptr;
        m_dragging = false;
        DropPiece(i, placed, param);
    }
}

// Decides where a released piece ends: on the board, or back at its side place when the release
// was forced, no cell lies under it, the clamp fails or a neighbour is of its kind.
void cScene62::DropPiece(int index, iGUIComponent* placed, int param)
{
    const int k = index + 1;
    const int id = PlacedId(k);
    if (!m_grid || param == index + kDropLimitParam || !m_grid->IsOverCell(id)) {
        FlyHome(k);
        return;
    }
    if (!m_grid->ClampPiece(id, 0)) {
        FlyHome(k);
    } else if (FindSameKindNeighbours(k)) {
        // The cells are given up at once, while the flight waits m_flashTime so that the flash can
        // be seen first.
        m_grid->ClearValue(id);
        PostStep(kFlash, 0.0f, id);
        PostStep(kFlyHome, m_flashTime, index);
        return;
    } else {
        placed->SetEnabled(true);
        // Asked only once the same-kind test has passed, so a last piece touching its own kind
        // flies home instead of winning.
        if (IsBoardFull()) {
            PostStep(kWin);
            PostPuzzleOver(false);
            SetSceneMapMark(kParentScene, kParentMapInterest, false);
        }
    }
    SaveBoard();
    cEventQueue& queue = cEventQueue::Instance();
    // The pending test is by step, not by piece, so another piece's return also keeps this sound
    // quiet.
    if (!queue.IsPending(GetPrivateEvent(kBackToSide)) && !queue.IsPending(GetPrivateEvent(kFlyHome)))
        RestartSound(kSoundPlaced);
}

// Walks the cells around the piece's rectangle and flashes each offending neighbour. The row and
// column ends are exclusive: with rows 2 to 5 and columns 3 to 7, it tests rows 1 and 5 over
// columns 3..6, then columns 2 and 7 over rows 2..4.
bool cScene62::FindSameKindNeighbours(int k)
{
    const int id = PlacedId(k);
    const int kind = kPieceTable[k - 1].kind;
    const int r0 = m_grid->GetPlacedFirstRow();
    const int r1 = m_grid->GetPlacedRowEnd();
    const int c0 = m_grid->GetPlacedFirstColumn();
    const int c1 = m_grid->GetPlacedColumnEnd();
    std::array<bool, kPieces> flashed{};
    bool conflict = false;
    // Only the cells directly beside an edge count: a corner's diagonal neighbour may match.
    auto test = [&](int r, int c) {
        const int value = m_grid->GetValue(r, c);
        const int other = PieceOf(value);
        if (value == 0 || value == id || other == 0 || kPieceTable[other - 1].kind != kind)
            return;
        conflict = true;
        // A neighbour sharing several edge cells is met several times but flashes once.
        if (flashed[other - 1])
            return;
        flashed[other - 1] = true;
        RestartSound(kSoundSameKind);
        PostStep(kFlash, 0.0f, value);
    };
    for (int c = c0; c < c1; ++c) {
        if (r0 > 0)
            test(r0 - 1, c);
        if (r1 < kRows)
            test(r1, c);
    }
    for (int r = r0; r < r1; ++r) {
        test(r, c0 - 1);
        test(r, c1);
    }
    return conflict;
}

// Sends the placed window to the piece's loose position; the kBackToSide step given to the flight
// then swaps the windows.
void cScene62::FlyHome(int k)
{
    // Flights overlap: a running copy of the sound goes on.
    cSoundEngine::Instance().PlaySfx(kSoundFlyBack, 1.0f, 0.0f, 0.0f, 0, false);
    const Vec2 home = kPieceTable[k - 1].loose;
    if (m_pieces)
        m_pieces->FlyWindowTo({PlacedId(k), home.x, home.y, GetPrivateEvent(kBackToSide)});
}

// Ends a return by showing the loose window in place of the placed one. With testTween, the swap
// is put off while the loose window's transform runs.
void cScene62::BackToSide(iGUIComponent* placed, bool testTween)
{
    const int k = PieceOf(placed->GetId());
    iGUIComponent* loose = Window(LooseId(k));
    if (k == 0 || !loose)
        return;
    if (testTween && Running(loose)) {
        PostStep(kBackToSideLater, kTweenWait, -1, placed);
        return;
    }
    loose->SetEnabled(true);
    loose->SetAlpha(1.0f);
    loose->SetVisible(true);
    placed->SetVisible(false);
    const Vec2 mouse = getMouseWorldPos();
    iGUIComponent* under = testTween ? loose : Window(LooseGlowId(k));
    // Lights the side glow if the pointer already rests on the returned piece.
    if (under && under->IsMouseOver(mouse.x, mouse.y) && !m_dragging)
        PostStepNextFrame(kSideGlowOn, -1, loose);
}

void cScene62::PickUpFromBoard(iGUIComponent* cell)
{
    // A press that already took a piece: the board keeps what it holds.
    if (m_dragging || !m_grid)
        return;
    PostStep(kBoardGlowOffFromCell, 0.0f, 1);
    const int index = cell->GetId() - kFirstCell;
    // Cells are numbered row by row: cell 3040 has index 40, which is row 2, column 4.
    const int row = index / kColumns;
    const int column = index % kColumns;
    const int value = m_grid->GetValue(row, column);
    const int k = PieceOf(value);
    if (value == 0 || k == 0)
        return;
    // Emptied before the pick-up step, so the piece's old cells don't count as occupied when it is
    // dropped again.
    m_grid->FloodClear(value, row, column);
    PostStep(kPickUp, 0.0f, kFromBoard, Window(PlacedId(k)));
}

// With m_flashTime at 0.7 the glow rises for 0.35 s, FlashFade comes at 0.55 s and fades it for
// 0.15 s, ending at 0.7 s, just when DropPiece has the flight home start.
void cScene62::Flash(int placedId)
{
    const int k = PieceOf(placedId);
    iGUIComponent* glow = Window(PlacedGlowId(k));
    iGUIComponent* placed = Window(placedId);
    if (k == 0 || !glow || !placed || !m_grid)
        return;
    m_grid->DeactivateCellsOfValue(placedId);
    glow->SetCentre(placed->GetCentre());
    MoveToFront(glow);
    FadeTo(glow, kFlashAlpha, m_flashTime / 2.0f);
    PostStep(kFlashFade, m_flashTime / 2.0f + 0.2f, placedId);
}

void cScene62::FlashFade(int placedId)
{
    const int k = PieceOf(placedId);
    iGUIComponent* glow = Window(PlacedGlowId(k));
    // A glow still in motion is left alone, and this call then posts no kFlashOver.
    if (k == 0 || !glow || Running(glow))
        return;
    // Stays positive only while m_flashTime is above 0.4.
    const float seconds = m_flashTime / 2.0f - 0.2f;
    FadeTo(glow, 0.0f, seconds);
    PostStep(kFlashOver, seconds, placedId);
}

void cScene62::SideGlow(iGUIComponent* loose, bool on)
{
    const int k = PieceOf(loose->GetId());
    // Only switching on is refused during a drag; PickUp sets m_dragging before its kSideGlowOff
    // step arrives, and that must still work.
    if (k == 0 || (on && m_dragging))
        return;
    FadeTo(Window(LooseGlowId(k)), on ? kGlowAlpha : 0.0f, kGlowSeconds);
}

// Keeps at most one board glow recorded as lit, in m_highlightedGlow, where -1 means none. An
// empty cell turns the lit one off.
void cScene62::BoardHighlight(iGUIComponent* cell, int param)
{
    if (m_dragging || !m_grid)
        return;
    const int index = cell->GetId() - kFirstCell;
    const int value = m_grid->GetValue(index / kColumns, index % kColumns);
    const int k = PieceOf(value);
    if (value != 0 && k != 0) {
        PostEvent(EVT_CURSOR_HAND, 0.0f, param, cell);
        const int glowId = PlacedGlowId(k);
        // Moving between cells of one piece must not restart its fade; the hand cursor is still
        // posted for each cell.
        if (glowId == m_highlightedGlow)
            return;
        if (m_highlightedGlow >= 0)
            FadeTo(Window(m_highlightedGlow), 0.0f, kGlowSeconds);
        iGUIComponent* glow = Window(glowId);
        iGUIComponent* placed = Window(value);
        if (glow && placed) {
            glow->SetCentre(placed->GetCentre());
            FadeTo(glow, kGlowAlpha, kGlowSeconds);
            MoveToFront(glow);
        }
        m_highlightedGlow = glowId;
    } else if (m_highlightedGlow >= 0) {
        BoardGlowOff();
    }
}

void cScene62::BoardGlowOff()
{
    if (m_highlightedGlow < 0)
        return;
    FadeTo(Window(m_highlightedGlow), 0.0f, kGlowSeconds);
    m_highlightedGlow = -1;
}
