/*
 * Runs the mirror close-up: nine pieces are dragged into place, then glue is spread and the third
 * lens can be taken. A press on a piece's home window starts a cursor drag, whose end comes back
 * as a drop or fly-back event. Each drop is saved as text in the scene record, and the last one
 * sets the solved bit and posts kMirrorSolved, as a skip does. From then on the scene bits and
 * found items decide what Refresh shows, and the saved text is no longer read.
 */
#include "game/scenes/scene33/cScene33.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <cwctype>

namespace {

using S = cScene33;

constexpr int kShardPicture = 150;
constexpr int kShardSpot = 170;
constexpr int kGlueSpotId = 362;
constexpr int kLensSpotId = 363;
constexpr int kLensLightFirst = 203;
constexpr int kLensLightLast = 209;
constexpr int kMirrorFrameA = 162;
constexpr int kMirrorFrameB = 202;
constexpr int kGlueMark = 168;
constexpr int kGlueLightA = 210;
constexpr int kGlueLightB = 211;

constexpr int kGlueAction = 101;
constexpr int kGlueLightAction = 104;

constexpr int kPickSound = 528;
constexpr int kDropSound = 529;
constexpr int kGlueSound = 530;

constexpr float kLitAlpha = 0.5f;
constexpr float kLightUpSeconds = 0.25f;
constexpr float kPutOutSeconds = 0.5f;
// User flags value of a highlight that is lit or on its way there; 0 means out or fading out.
constexpr int kLit = 1;

// Gives null when there is no current profile, so both callers check before touching the record.
cSceneRecord* MirrorRecord()
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile ? &profile->GetSceneRecord(S::kScene) : nullptr;
}

// Puts a highlight out at once, where Update would fade it. Clearing the flags lets Update light
// it again later.
void PutOut(iGUIComponent* highlight)
{
    if (!highlight)
        return;
    highlight->GetTransform()->StopAll();
    highlight->SetAlpha(0.0f);
    highlight->SetUserFlags(0);
}

// A window out of play: hidden, disabled and no longer pressed as a piece.
void Retire(iGUIComponent* w)
{
    w->SetVisible(false);
    w->SetEnabled(false);
    w->SetEventTag(-1);
    w->SetPressEvent(-1);
}

} // namespace

// --- The puzzle text ---

std::wstring cScene33::Mirror::FormatStates(const std::array<int, kPieceCount>& states)
{
    // Nine loose pieces give "T1,1,1,1,1,1,1,1,1;", which is 19 characters.
    cPuzzleStateWriter out;
    out.Char(L'T');
    for (int i = 0; i < kPieceCount; ++i)
        out.Int(states[static_cast<std::size_t>(i)], i + 1 < kPieceCount ? L',' : L';');
    return out.Get();
}

void cScene33::Mirror::ReadStates(const std::wstring& text, std::array<int, kPieceCount>& states)
{
    std::size_t at = 0;
    if (text.empty() || text[0] != L'T')
        return;
    ++at;
    for (int i = 0; i < kPieceCount; ++i) {
        // One digit, 0 or 1; anything else ends the reading.
        if (at >= text.size() || (text[at] != L'0' && text[at] != L'1'))
            return;
        const int value = text[at] - L'0';
        ++at;
        // A second digit voids the value before it is stored: "T1,0,12" supplies the first two
        // states and leaves the third as it was.
        if (at < text.size() && std::iswdigit(text[at]))
            return;
        states[static_cast<std::size_t>(i)] = value;
        const wchar_t separator = i + 1 < kPieceCount ? L',' : L';';
        // The value is already stored here, so a wrong separator loses only what follows: "T0;"
        // still sets the first state to 0.
        if (at >= text.size() || text[at] != separator)
            return;
        ++at;
    }
}

void cScene33::Mirror::LoadState()
{
    // Starts from the present states because ReadStates may stop early and leave the rest
    // untouched. Without a record or with an empty text, all nine pieces are loose.
    std::array<int, kPieceCount> states{};
    for (int i = 0; i < kPieceCount; ++i)
        states[static_cast<std::size_t>(i)] = m_pieces[static_cast<std::size_t>(i)].state;
    const cSceneRecord* record = MirrorRecord();
    if (record && !record->extrainfo.empty())
        ReadStates(record->extrainfo, states);
    else
        states.fill(1);
    for (int i = 0; i < kPieceCount; ++i)
        m_pieces[static_cast<std::size_t>(i)].state = states[static_cast<std::size_t>(i)];
}

void cScene33::Mirror::SaveState()
{
    std::array<int, kPieceCount> states{};
    for (int i = 0; i < kPieceCount; ++i)
        states[static_cast<std::size_t>(i)] = m_pieces[static_cast<std::size_t>(i)].state;
    std::wstring text = FormatStates(states);
    // With states of 0 and 1 the text has 19 characters, so this cap on the stored length does not
    // cut it.
    if (text.size() > 255)
        text.resize(255);
    if (cSceneRecord* record = MirrorRecord())
        record->extrainfo = text;
}

bool cScene33::Mirror::AllPiecesPlaced() const
{
    for (const MirrorPiece& piece : m_pieces)
        if (piece.state == 1)
            return false;
    return true;
}

// Returns null outside 0 to 8, so event params and the drag's user value can be passed in
// unchecked.
cScene33::MirrorPiece* cScene33::Mirror::PieceAt(int index)
{
    if (index < 0 || index >= kPieceCount)
        return nullptr;
    return &m_pieces[static_cast<std::size_t>(index)];
}

// --- Layout ---

void cScene33::Mirror::Start()
{
    SetupPieces();
}

// Rebuilds the piece windows from the solved bit or the saved text. It runs at the start, after an
// abandoned drag and on a skip, so it sets visibility and enabling afresh for either state. A
// piece with one of its three windows absent gets its ids but no layout.
void cScene33::Mirror::SetupPieces()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    const bool solved = scene->GetBit(kBitMirrorSolved);
    if (!solved)
        LoadState();
    for (int i = 0; i < kPieceCount; ++i) {
        MirrorPiece& piece = m_pieces[static_cast<std::size_t>(i)];
        // The ids are the table's also on a solved visit, whose records were never laid out.
        piece.index = i;
        // Piece 0, for example, has drag window 161, home 261, placed 361 and highlight 461.
        piece.dragWindowId = kDragWindows[i];
        piece.homeWindowId = kDragWindows[i] + 100;
        piece.placedWindowId = kDragWindows[i] + 200;
        iGUIComponent* drag = Component(piece.dragWindowId);
        iGUIComponent* home = Component(piece.homeWindowId);
        iGUIComponent* placed = Component(piece.placedWindowId);
        if (!drag || !home || !placed)
            continue;
        if (solved) {
            // The solved mirror holds every piece, whatever the text kept.
            piece.state = 0;
            Retire(home);
            placed->SetVisible(true);
            placed->SetEnabled(false);
            drag->SetVisible(false);
            drag->SetEnabled(false);
            continue;
        }
        // Home is wherever the drag window stands now, so that window must be back at its place
        // before this runs. AbandonDrag recentres it first for this reason.
        piece.home = drag->GetCentre();
        piece.state = piece.state == 1 ? 1 : 0;
        if (piece.state == 1) {
            // A loose piece is pressed through its home window, and the event tag brings its index
            // to PressPiece as the param. The placed window stays hidden but enabled, as it is the
            // drag's target.
            home->SetVisible(true);
            home->SetEnabled(true);
            home->SetEventTag(i);
            home->SetPressEvent(kPiecePressed);
            home->SetHoverEvent(EVT_CURSOR_FINGER);
            placed->SetVisible(false);
            placed->SetEnabled(true);
            drag->SetVisible(false);
            drag->SetEnabled(false);
        } else {
            Retire(drag);
            placed->SetVisible(true);
            placed->SetEnabled(false);
            home->SetVisible(false);
            home->SetEnabled(false);
        }
    }
}

// --- Every frame: the highlights of the loose pieces ---

void cScene33::Mirror::Update()
{
    cScene33* scene = Owner();
    if (!scene || !scene->IsGroupActive(kMirrorGroup) || scene->GetBit(kBitMirrorSolved))
        return;
    const Vec2 mouse = getMouseWorldPos();
    const cSOCursorHelper* drag = scene->GetDragObject();
    // While a piece is being dragged no highlight may light up, and one that is lit fades out.
    const bool dragging = drag && drag->IsDragging();
    for (const MirrorPiece& piece : m_pieces) {
        if (piece.dragWindowId < 0)
            continue;
        iGUIComponent* highlight = Component(piece.HighlightWindowId());
        if (!highlight)
            continue;
        // The flag makes each fade start once, on the change; without it the fade would restart
        // every frame the mouse rests on the piece.
        const bool lit = highlight->GetUserFlags() == kLit;
        if (piece.state == 1 && !dragging && highlight->IsMouseOver(mouse.x, mouse.y)) {
            if (!lit) {
                highlight->GetTransform()->StopAll();
                highlight->GetTransform()->Fade(-1.0f, kLitAlpha, kLightUpSeconds, -1, 0, 0.0f, false);
                highlight->SetUserFlags(kLit);
            }
        } else if (lit) {
            highlight->GetTransform()->StopAll();
            highlight->GetTransform()->Fade(-1.0f, 0.0f, kPutOutSeconds, -1, 0, 0.0f, false);
            highlight->SetUserFlags(0);
        }
    }
}

// --- Dragging ---

void cScene33::Mirror::PressPiece(int index)
{
    // Starts the drag of a loose piece. Nothing is marked or saved here: the piece keeps state 1
    // until DropPiece, so a drag that is cut short or flies back leaves it loose.
    cScene33* scene = Owner();
    MirrorPiece* piece = PieceAt(index);
    if (!scene || !piece || piece->state != 1 || piece->dragWindowId < 0)
        return;
    iGUIComponent* drag = Component(piece->dragWindowId);
    iGUIComponent* home = Component(piece->homeWindowId);
    iGUIComponent* placed = Component(piece->placedWindowId);
    if (!drag || !home || !placed)
        return;
    scene->RestartSound(kPickSound);
    CursorDragInfo info;
    info.Reset();
    info.dragged = drag;
    info.source = home;
    info.target = placed;
    // Offset from the mouse to the piece's centre. With the centre at (0.30, 0.10) and the mouse
    // at (0.25, 0.12) it is (0.05, -0.02).
    info.grabOffset = drag->GetCentre() - getMouseWorldPos();
    info.home = piece->home;
    info.endEvent = kPieceFlownBack;
    info.dropEvent = kPieceDropped;
    info.areaLowestY = kDragAreaBottom;
    info.reserved2 = index; // the user value: the piece
    info.owner = scene->GetDragObject();
    BeginCursorDrag(&info);
    // Opens the drag's run; DropPiece or the fly-back event closes it with Done.
    scene->PuzzleLifecycle().Begin(scene->m_dragRun);
    drag->SetDragOverEvent(EVT_CURSOR_FINGER);
    iGUIComponent* highlight = Component(piece->HighlightWindowId());
    if (highlight && highlight->GetUserFlags() == kLit)
        PutOut(highlight);
}

void cScene33::Mirror::DropPiece()
{
    cScene33* scene = Owner();
    const cSOCursorHelper* drag = scene ? scene->GetDragObject() : nullptr;
    if (!drag)
        return;
    scene->PuzzleLifecycle().Done(scene->m_dragRun);
    scene->RestartSound(kDropSound);
    EndCursorDrag();
    // The index PressPiece stored is read back after EndCursorDrag, so this relies on that call
    // leaving reserved2 as it was.
    MirrorPiece* piece = PieceAt(drag->GetInfo().reserved2);
    if (!piece || piece->dragWindowId < 0)
        return;
    piece->state = 0;
    for (int id : {piece->dragWindowId, piece->homeWindowId}) {
        EnableSpot(id, false);
        Show(id, false);
    }
    EnableSpot(piece->placedWindowId, false);
    Show(piece->placedWindowId, true);
    // Saved after every drop, so a half-finished mirror is found again on the next visit.
    SaveState();
    if (AllPiecesPlaced()) {
        scene->SetBit(kBitMirrorSolved);
        // The solved bit is set first and the follow-up goes through the queue, where
        // OnCloseUpEvent leaves puzzle mode and refreshes both views.
        cEventQueue::Instance().Post(kMirrorSolved, nullptr, -1, 0.0f);
    }
}

// --- The close-up ---

void cScene33::Mirror::OpenZoom()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    Open();
    // Once solved, the close-up stays in location mode, as only the glue and the lens remain.
    if (!scene->GetBit(kBitMirrorSolved))
        scene->EnterPuzzleMode(L"hint1", false);
}

// The shard is handled on its own, whatever the puzzle's state. The rest goes in stages, each
// returning early: unsolved, glue due, lens taken, glue action running, lens ready.
void cScene33::Mirror::Refresh()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    if (scene->IsItemFound(kGlassShard)) {
        EnableSpot(kShardSpot, false);
        Show(kShardPicture, false);
    } else {
        Show(kShardPicture, true);
        SetSpot(kShardSpot, kTakeShard, EVT_CURSOR_HAND);
        SparkleSpot(kShardSpot, 822, 467);
    }
    if (!scene->GetBit(kBitMirrorSolved)) {
        EnableSpot(kGlueSpotId, false);
        return;
    }
    if (!scene->GetBit(kBitGlueSpread)) {
        // Hover and drag-over get the same cursor, so the spot also answers while an item is
        // carried over it.
        if (iGUIComponent* spot = Component(kGlueSpotId)) {
            spot->SetEnabled(true);
            spot->SetPressEvent(kGluePress);
            spot->SetHoverEvent(EVT_CURSOR_GEARS);
            spot->SetDragOverEvent(EVT_CURSOR_GEARS);
        }
        SparkleSpot(kGlueSpotId, 654, 259);
        return;
    }
    EnableSpot(kGlueSpotId, false);
    if (scene->IsItemFound(kLens3)) {
        EnableSpot(kLensSpotId, false);
        for (int id = kLensLightLast; id >= kLensLightFirst; --id)
            Show(id, false);
        Show(kMirrorFrameA, false);
        // With the lens taken, the placed pieces go too: 200 added to a drag window gives its
        // placed window, such as 361 for 161.
        for (int id : kDragWindows)
            Show(id + 200, false);
        Show(kMirrorFrameB, false);
        return;
    }
    // The lights and the lens spot wait for the glue action to end; kMirrorRefresh runs this
    // method again.
    if (scene->IsActionRunning(kGlueAction))
        return;
    for (int id = kLensLightLast; id >= kLensLightFirst; --id)
        Show(id, true);
    SetSpot(kLensSpotId, kTakeLens, EVT_CURSOR_HAND);
    SparkleSpot(kLensSpotId, 654, 259);
}

void cScene33::Mirror::SpreadGlue()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    // On false nothing changes, and the glue spot stays ready for another try.
    if (!UseHeldItemHere(kGrassGlue, kGlueSound, L"hint3"))
        return;
    EnableSpot(kGlueSpotId, false);
    // The bit comes before RefreshScene so that the room is laid out with the glue already spread.
    scene->SetBit(kBitGlueSpread);
    scene->RefreshScene();
    scene->PlayAction(kGlueAction);
}

void cScene33::Mirror::PlaceGlueLight()
{
    iGUIComponent* mark = Component(kGlueMark);
    if (!mark)
        return;
    // Both lights share one centre, offset by (51, -62) pixels from the glue mark and converted to
    // world units. They are moved before their action starts.
    const Vec2 centre = mark->GetCentre() + pixelSizeToWorld(51, -62);
    for (int id : {kGlueLightA, kGlueLightB})
        if (iGUIComponent* light = Component(id))
            light->SetCentre(centre);
    if (cScene33* scene = Owner())
        scene->PlayAction(kGlueLightAction);
}

void cScene33::Mirror::OnZoomClosed()
{
    cScene33* scene = Owner();
    // Undoes the puzzle mode OpenZoom entered. A solved mirror has left it already through
    // kMirrorSolved.
    if (scene && !scene->GetBit(kBitMirrorSolved))
        scene->EnterLocationMode();
}

void cScene33::Mirror::AbandonDrag(ePuzzleCut cut)
{
    cScene33* scene = Owner();
    cSOCursorHelper* drag = scene ? scene->GetDragObject() : nullptr;
    if (!drag)
        return;
    // Read before Cancel, so the index does not depend on what cancelling does to the drag info.
    const int index = drag->GetInfo().reserved2;
    drag->Cancel();
    // A release of this frame may have posted the drop already.
    cEventQueue& queue = cEventQueue::Instance();
    // Left in the queue, the drop would still place the piece and save it after the drag was
    // abandoned.
    queue.CancelPending(kPieceDropped);
    queue.CancelPending(kPieceFlownBack);
    // On leaving, the layout is not rebuilt; stopping the drag and its events is enough.
    if (cut == ePuzzleCut::kLeave)
        return;
    const MirrorPiece* piece = PieceAt(index);
    if (piece && piece->dragWindowId >= 0)
        if (iGUIComponent* dragged = Component(piece->dragWindowId))
            dragged->SetCentre(piece->home);
    // The dragged piece was never saved as placed, so the reload finds it loose.
    SetupPieces();
}

void cScene33::Mirror::CloseByBack()
{
    Close();
    OnZoomClosed();
}

void cScene33::Mirror::Skip()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    // Must precede SetupPieces, which lays out the full mirror only when this bit is set. The
    // saved text stays as it was, since a solved mirror ignores it.
    scene->SetBit(kBitMirrorSolved);
    SetupPieces();
    cEventQueue::Instance().Post(kMirrorSolved, nullptr, -1, 0.0f);
}

void cScene33::Mirror::OnBack()
{
    cScene33* scene = Owner();
    if (!scene)
        return;
    // Back closes the mirror from here only when both the lens and the shard have been found;
    // otherwise this method does nothing.
    if (IsOpen() && scene->IsItemFound(kLens3) && scene->IsItemFound(kGlassShard))
        CloseByBack();
}

bool cScene33::Mirror::OnCloseUpEvent(int eventId, void*, int param)
{
    cScene33* scene = Owner();
    if (!scene)
        return false;
    switch (eventId) {
    case kTakeShard:
        // The item is collected only if HandOutOnce agrees, while the refreshes run either way and
        // bring the spot in line with what was found.
        if (scene->PuzzleLifecycle().HandOutOnce(kGlassShard))
            scene->CollectItem(Component(kGlassShard));
        Refresh();
        scene->RefreshScene();
        break;
    case kPiecePressed:
        PressPiece(param);
        break;
    case kPieceDropped:
        DropPiece();
        break;
    case kPieceFlownBack:
        // The piece still has state 1, so only the run has to be closed.
        scene->PuzzleLifecycle().Done(scene->m_dragRun);
        break;
    case kMirrorSolved:
        scene->EnterLocationMode();
        scene->RefreshScene();
        Refresh();
        break;
    case kGluePress:
        SpreadGlue();
        break;
    case kMirrorRefresh:
        Refresh();
        scene->RefreshScene();
        break;
    case kTakeLens:
        if (scene->PuzzleLifecycle().HandOutOnce(kLens3))
            scene->CollectItem(Component(kLens3));
        Refresh();
        scene->RefreshScene();
        break;
    case kPlaceGlueLight:
        PlaceGlueLight();
        break;
    case EVT_ZOOM_CLOSE:
        OnZoomClosed();
        break;
    case EVT_PUZZLE_SKIPPED:
        Skip();
        break;
    default:
        break;
    }
    return false;
}
