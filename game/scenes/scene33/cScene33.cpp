/*
 * Runs a location with an intro, a mirror puzzle, sockets for lenses and a locked door. The
 * constructor hands the puzzle lifecycle its callbacks, and Start then restores the location from
 * the saved bits or plays the intro. From there on clicks come in through OnEvent and
 * HandleOwnEvent, which set bits and call RefreshScene. RefreshScene works out spots, map interest
 * and windows from bits and found items, so a bit must be set before it is called. The hint rows
 * read the same state, which keeps them in step with what the player can do.
 */
#include "game/scenes/scene33/cScene33.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneobjects/cSOCursorHelper.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/state/cSceneRecord.h"

namespace {

using S = cScene33;
constexpr int kGuid = S::kGuid;

// Components of the location.
constexpr int kMirrorLens = 104;
constexpr int kMirrorGlow = 106;
constexpr int kMirrorGlued = 392;
constexpr int kMirrorLensLight = 393;
constexpr int kDrawnBehind = 115;
constexpr int kDrawnInFront = 374;
constexpr int kDoorSpot = 141;
constexpr int kExit34 = 142;
constexpr int kMirrorSpot = 143;
constexpr int kSocketCommentSpot = 144;
constexpr int kExit35 = 384;
constexpr int kDoorShut = 388;
constexpr int kDoorOpen = 389;
constexpr int kMirrorVideo = 466;
constexpr int kIntroPicture = 467;
constexpr int kMirrorVideoGlow = 1466;
// The one frame the mirror's glow is held on once the intro is over.
constexpr int kAfterIntroFrame = 12;

// Actions.
constexpr int kIntroAction = 100;
// The first of four: a socket adds its index, so socket 3 plays action 303. Ids 300 to 303 are
// therefore taken, and kLastLensAction follows at 304.
constexpr int kSocketFilledAction = 300;
constexpr int kLastLensAction = 304;
constexpr int kAllSocketsAction = 305;
constexpr int kMirrorAfterIntroAction = 400;
constexpr int kLensPlacedAction = 401;
constexpr int kLastLensAfterAction = 402;

// Sounds.
constexpr int kIntroSound = 526;
constexpr int kSocketCommentSound = 527;
constexpr int kLensSound = 531;
constexpr int kLastLensSound = 532;

// Map interest bits of record 33.
constexpr int kInterestMirror = 1;
constexpr int kInterestDoor = 2;
constexpr int kInterestSockets = 3;

// One row for each collectible: the event its click sends, the window to click, the window hidden
// while it can be found (-1 for none), the bit that records the find and the picture shown for it.
struct sCollectible {
    int event;
    int window;
    int cover;
    int bit;
    const char* picture;
};
constexpr sCollectible kCollectibles[] = {
    {S::kCollectible1, 472, 473, S::kBitPiece1, "1_f.png"},
    {S::kCollectible2, 474, 475, S::kBitPiece2, "2_f.png"},
    {S::kCollectible3, 476, -1, S::kBitPiece3, "3_f.png"},
};

// Replaces the window's animation by one frame, so it stands still. The old frames are dropped. A
// missing component or one of another kind is left alone.
void ShowSingleFrame(iGUIComponent* component, int frame)
{
    cAnimatedWindowUV2* window = component ? component->AsAnimatedWindowUV2() : nullptr;
    if (!window)
        return;
    window->ClearFrames();
    window->AddFrame(frame, 1);
}

// Null when there is no GUI manager or no such group, so callers test the result.
cGUIMenu* Group(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(id) : nullptr;
}

} // namespace

// The lambdas given to the puzzle lifecycle are only stored here and run later. They look up
// components, record and mirror at the time of the call, because CreateObjects makes the mirror
// only afterwards.
cScene33::cScene33() : cDataDrivenScene(kScene, kGuid, 32, "data/Scene33/")
{
    SetSceneSounds(526, 535);
    SetAmbience(105089);
    SetFootstepSurface(3);
    // The object events of its files.
    CancelRangeOnRelease(16000, 16027);
    // Filled here too: the intro's first event refreshes the location before Start does.
    FillSockets();
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitMirrorSolved); });
    // The board is made of the pieces' home windows, whose ids are those of the drag windows plus
    // 100. Windows that don't exist are left out.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int id : Mirror::kDragWindows)
            if (iGUIComponent* home = Component(kMirrorGroup, id + 100))
                out.push_back(home);
    });
    // The close-ups go with the visit's objects.
    ResetOnRelease(m_mirror);
    ResetOnRelease(m_door);
    ResetOnRelease(m_lock);
    // A fresh mirror starts with every piece loose: an empty text.
    puzzle.SetLayoutTexts([] { return std::wstring(); }, [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] {
        // The braces set every state to 0, which is the state of a placed piece.
        std::array<int, Mirror::kPieceCount> placed{};
        return Mirror::FormatStates(placed);
    });
    // The mirror as it lies: the last piece's drop solves it at once. A save with all nine pieces
    // placed and the bit clear is solved on entry.
    puzzle.SetJudgement([this] { return m_mirror && m_mirror->AllPiecesPlaced(); },
                        [this] { SetBit(kBitMirrorSolved); });
    // The id is kept so that the solving move below can tell whether a drag is under way. When the
    // run is cut, the mirror itself gives the drag up.
    m_dragRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut cut) {
                                      if (m_mirror)
                                          m_mirror->AbandonDrag(cut);
                                  }});
    // Eight pieces in the mirror: the mirror opened, the ninth carried to its place and let go.
    puzzle.SetSolvingMove(
        [this] {
            // With both bits set Start takes the path of a return visit, and RefreshScene can make
            // the mirror's spot clickable.
            SetBit(kBitVisited);
            SetBit(kBitIntroOver);
            // Nine states, 0 for a placed piece. The single 1 stands at index 7, the piece that is
            // left to carry.
            if (cSceneRecord* record = Record())
                record->extrainfo = L"T0,0,0,0,0,0,0,1,0;";
        },
        [this] {
            // Must name the piece marked 1 in the text above, counted from zero. Each call takes
            // one step and returns false until the last: click the mirror's spot while the
            // close-up is not shown, press the piece while no drag runs, then post the drop.
            constexpr int kLastPiece = 7;
            cGUIManager* gui = cGUIManager::Instance();
            cGUIMenu* mirror = gui ? gui->FindGroup(kMirrorGroup) : nullptr;
            if (!m_mirror || !mirror || !gui->IsGroupShown(kMirrorGroup)) {
                cPuzzleLifecycle::PostClick(Component(kMirrorSpot));
                return false;
            }
            if (!PuzzleLifecycle().IsRunning(m_dragRun)) {
                const int home = m_mirror->GetPiece(kLastPiece).homeWindowId;
                cPuzzleLifecycle::PostPress(mirror->HasComponent(home) ? mirror->GetComponent(home) : nullptr);
                return false;
            }
            // As the helper posts it when the button goes up over the piece's place.
            PostEvent(kPieceDropped);
            return true;
        });
    SetHintRows();
}

void cScene33::Init()
{
    cDataDrivenScene::Init();
    m_dragObject = new cSOCursorHelper();
    Add(m_dragObject, 15);
}

// The glow drawn behind the mirror's video with the video's own picture; the actions that
// pulse it are loaded after it.
void cScene33::OnSceneFileLoaded()
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* glow = gui ? gui->AddWindow(kGuid) : nullptr;
    if (!glow)
        return;
    // With all lenses placed Start no longer brings up the video, so the glow needs no picture.
    // The window is still made under its id, hidden and fully transparent, so that id exists in
    // either case.
    if (GetBit(kBitAllLenses)) {
        glow->Init(0, kMirrorVideoGlow, nullptr, {0.0f, 0.0f}, {1.0f, 1.0f});
        glow->SetAlpha(0.0f);
        glow->SetVisible(false);
        return;
    }
    glow->Init(0, kMirrorVideoGlow, m_textures.Find(L"sm2"), {0.0f, 0.0f}, {1.0f, 1.0f});
    // Size and position are taken from the video, so the glow lies exactly behind it.
    if (iGUIComponent* video = Component(kMirrorVideo)) {
        glow->SetSize(*video->GetSize());
        glow->SetPosition(*video->GetPosition());
    }
    glow->SetAlpha(0.0f);
    glow->SetVisible(false);
    glow->SetRenderStates(3, 5, 2, 4, 2, 0);
    if (cGUIMenu* menu = Group(kGuid))
        menu->ReorderComponent(kMirrorVideoGlow, kMirrorVideo, false);
}

void cScene33::CreateObjects()
{
    m_mirror = AddObject<Mirror>();
    m_door = AddObject<Door>();
    m_lock = AddObject<Lock>();
}

// The order matters: the base creates and starts the objects, the judgement needs the pieces they
// have read, and the refresh needs the bits set in between.
void cScene33::Start()
{
    // Sound set, group, location mode with the back target, the objects and their start.
    cDataDrivenScene::Start();
    // The mirror has read its pieces: nine placed with the bit clear is a solved mirror.
    if (PuzzleLifecycle().Judge() && m_mirror)
        m_mirror->SetupPieces();

    // The visited bit is set as soon as the intro starts. Leaving halfway through therefore counts
    // as having seen it: the next visit marks the intro as over and goes straight to the picture
    // after it.
    if (GetBit(kBitVisited)) {
        SetBit(kBitIntroOver);
        ShowSingleFrame(Component(kMirrorGlow), kAfterIntroFrame);
        // The mirror's video belongs to the time before all lenses are placed.
        if (!GetBit(kBitAllLenses)) {
            if (iGUIComponent* video = Component(kMirrorVideo)) {
                video->SetVisible(true);
                video->SetAlpha(1.0f);
            }
            PlayAction(kMirrorAfterIntroAction);
        }
    } else {
        cSoundEngine::Instance().PlaySfx(kIntroSound, 1.0f, 0.0f, 0.0f, 0, false);
        PlayAction(kIntroAction);
        SetBit(kBitVisited);
        if (cGUIMenu* menu = Group(kGuid))
            menu->ReorderComponent(kDrawnInFront, kDrawnBehind, true);
    }

    FillSockets();
    for (const LensSocket& socket : m_sockets)
        socket.Refresh(*this);
    RefreshScene();
    if (!AnySocketEmpty())
        PlayAction(kAllSocketsAction, true);
    ShowCollectibles();
    // Done last, after the reordering above, so that the intro picture ends up in front.
    if (cGUIMenu* menu = Group(kGuid))
        menu->MoveComponentToFront(kIntroPicture);
}

// Each row holds the index, the lens window, the hotspot, the sparkle's x and y and the click
// event. The values are constants, so filling them a second time changes nothing.
void cScene33::FillSockets()
{
    m_sockets[0] = {0, 109, 368, 370, 206, kSocket0Click};
    m_sockets[1] = {1, 113, 367, 908, 215, kSocket1Click};
    // This socket has its lens from the start: no hotspot, no sparkle and no click event.
    // IsSocketFilled answers true for it without asking a bit.
    m_sockets[2] = {2, 133, -1, 0, 0, -1};
    m_sockets[3] = {3, 137, 366, 1006, 122, kSocket3Click};
}

bool cScene33::IsSocketFilled(int index) const
{
    switch (index) {
    case 0:
        return GetBit(kBitSocket0);
    case 1:
        return GetBit(kBitSocket1);
    case 2:
        return true;
    case 3:
        return GetBit(kBitSocket3);
    // An index outside 0 to 3 counts as empty.
    default:
        return false;
    }
}

bool cScene33::AnySocketEmpty() const
{
    for (int i = 0; i < 4; ++i)
        if (!IsSocketFilled(i))
            return true;
    return false;
}

// Brings one socket in line with its bit. Filled: hotspot off, lens shown and its action played.
// Empty: hotspot live with its sparkle, lens hidden. It runs with every RefreshScene, so it has to
// bear being repeated.
void cScene33::LensSocket::Refresh(cScene33& scene) const
{
    if (scene.IsSocketFilled(index)) {
        if (hotspotId >= 0)
            scene.EnableSpot(kGuid, hotspotId, false);
        scene.Show(kGuid, lensWindowId, true);
        scene.PlayAction(kSocketFilledAction + index, true);
        return;
    }
    EnableHotspot(scene, true);
    scene.Show(kGuid, lensWindowId, false);
}

void cScene33::LensSocket::EnableHotspot(cScene33& scene, bool on) const
{
    // Socket 2 has no hotspot to switch.
    if (hotspotId < 0)
        return;
    if (!on) {
        scene.EnableSpot(kGuid, hotspotId, false);
        return;
    }
    scene.SetSpot(kGuid, hotspotId, clickEvent, EVT_CURSOR_GEARS);
    scene.SparkleSpot(kGuid, hotspotId, sparkleX, sparkleY);
}

void cScene33::EnterLocationMode()
{
    PostLocationMode(GotoSceneEvent(GetParentScene()));
}

void cScene33::EnterPuzzleMode(const wchar_t* key, bool showReset)
{
    // The way back is the parent scene here too, the same target that EnterLocationMode gives.
    cEventQueue::Instance().Post(EVT_SET_BACK_TARGET, nullptr, GotoSceneEvent(GetParentScene()), 0.0f);
    cDataDrivenScene::EnterPuzzleMode(key, showReset ? -1 : 0);
}

// Works in order: the mirror, the sockets, then the way on and the door. Nothing is carried over
// from earlier calls, but some stages leave windows as they are: between the visited bit and the
// intro-over bit the mirror is not touched, and while a socket is empty the door is not reached.
void cScene33::RefreshScene()
{
    if (!GetBit(kBitVisited)) {
        EnableSpot(kGuid, kMirrorSpot, false);
    } else if (GetBit(kBitIntroOver)) {
        // The mirror is done with only when both items have been found. With the lens taken and
        // the shard still missing, the spot stays open and the map keeps its mark.
        if (IsItemFound(kLens3) && IsItemFound(kGlassShard)) {
            EnableSpot(kGuid, kMirrorSpot, false);
            ClearMapInterest(kInterestMirror);
        } else {
            SetSpot(kGuid, kMirrorSpot, kOpenMirror, EVT_CURSOR_ZOOM);
            SparkleSpot(kGuid, kMirrorSpot, 472, 505);
            SetMapInterest(kInterestMirror);
        }
        // The mirror's look by its progress; before the puzzle it is left as it is.
        const bool lensTaken = IsItemFound(kLens3);
        if (lensTaken || GetBit(kBitGlueSpread) || GetBit(kBitMirrorSolved)) {
            Show(kGuid, kMirrorGlow, false);
            Show(kGuid, kMirrorLens, true);
            // The glued mirror stays until its lens is taken; the light on the lens shows only
            // between spreading the glue and taking it. After that both are off and kMirrorLens
            // remains.
            Show(kGuid, kMirrorGlued, !lensTaken);
            Show(kGuid, kMirrorLensLight, !lensTaken && GetBit(kBitGlueSpread));
        }
    }

    for (const LensSocket& socket : m_sockets)
        socket.Refresh(*this);

    // The exit to scene 34 is closed until the last lens is in. The return leaves the door's spot
    // and exit 35 as they were.
    if (AnySocketEmpty()) {
        EnableSpot(kGuid, kExit34, false);
        SetSpot(kGuid, kSocketCommentSpot, kSocketComment, EVT_CURSOR_ZOOM);
        SetMapInterest(kInterestSockets);
        return;
    }
    EnableSpot(kGuid, kSocketCommentSpot, false);
    SetSpot(kGuid, kExit34, GotoSceneEvent(34), EVT_CURSOR_NORTHEAST);
    ClearMapInterest(kInterestSockets);
    if (GetBit(kBitDoorOpen)) {
        EnableSpot(kGuid, kDoorSpot, false);
        Show(kGuid, kDoorShut, false);
        Show(kGuid, kDoorOpen, true);
        SetSpot(kGuid, kExit35, GotoSceneEvent(35), EVT_CURSOR_NORTHWEST);
        ClearMapInterest(kInterestDoor);
        return;
    }
    EnableSpot(kGuid, kExit35, false);
    SetSpot(kGuid, kDoorSpot, kOpenDoor, EVT_CURSOR_ZOOM);
    SparkleSpot(kGuid, kDoorSpot, 471, 187);
    // SetSpot has just given the spot kOpenDoor, so this must come after it: once the lock has
    // been seen, a click goes straight to the lock.
    if (GetBit(kBitLockSeen))
        if (iGUIComponent* spot = Component(kDoorSpot))
            spot->SetClickEvent(kOpenLock);
    SetMapInterest(kInterestDoor);
}

// Only collectibles not yet found are touched. Their cover, if they have one, is hidden and the
// window is made clickable.
void cScene33::ShowCollectibles()
{
    for (const sCollectible& c : kCollectibles) {
        if (GetBit(c.bit))
            continue;
        if (c.cover >= 0)
            Show(kGuid, c.cover, false);
        if (iGUIComponent* window = Component(c.window)) {
            window->SetVisible(true);
            window->SetEnabled(true);
            window->SetClickEvent(c.event);
        }
    }
}

// Gets every shared event; one that matches no row does nothing. For a match, data must be the
// clicked component, as it is cast without a check.
void cScene33::OnCollectibleClick(int eventId, void* data)
{
    for (const sCollectible& c : kCollectibles) {
        if (c.event != eventId)
            continue;
        SetBit(c.bit);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), c.picture, 40);
    }
}

// An empty hand gets a comment, and an item that is no lens gets no answer at all. Any lens fits
// any socket, since only IsLens is asked and the socket is chosen by the event.
void cScene33::ClickSocket(int eventId)
{
    const int held = HeldItemId();
    if (held < 0) {
        ShowComment(L"hint2");
        return;
    }
    if (!IsLens(held))
        return;
    UseHeldItem();
    // Everything but the first two events means socket 3, which holds because HandleOwnEvent
    // passes on only the three socket clicks.
    SetBit(eventId == kSocket0Click ? kBitSocket0 : eventId == kSocket1Click ? kBitSocket1 : kBitSocket3);
    RefreshScene();
    // The bit was set above, so this already counts the lens just placed. With sockets 0 and 1
    // filled, a lens in socket 3 takes the last-lens branch, as socket 2 is always filled.
    if (!AnySocketEmpty()) {
        RestartSound(kLastLensSound);
        MarkRevealed(34);
        PlayAction(kLastLensAction);
        // Remembered for later visits, where OnSceneFileLoaded and Start leave out the glow's
        // picture and the video.
        SetBit(kBitAllLenses);
        PlayAction(kLastLensAfterAction, true);
    } else {
        RestartSound(kLensSound);
        PlayAction(kLensPlacedAction, true);
    }
}

// Brings the location to the state Start gives a return visit: video visible, after-intro action
// playing, glow held on its frame. The bit is set before RefreshScene, which would otherwise leave
// the mirror's spot alone.
void cScene33::CutIntroShort()
{
    CancelAction(kIntroAction);
    SetBit(kBitIntroOver);
    if (iGUIComponent* intro = Component(kIntroPicture))
        intro->GetTransform()->Fade(-1.0f, 0.0f, 0.5f, -1, 0, 0.0f, false);
    if (iGUIComponent* video = Component(kMirrorVideo)) {
        video->SetVisible(true);
        video->SetAlpha(1.0f);
    }
    PlayAction(kMirrorAfterIntroAction, true);
    ShowSingleFrame(Component(kMirrorGlow), kAfterIntroFrame);
    RefreshScene();
}

// The scene's own events and the hint request reach neither the actions nor the close-ups;
// every other event goes the framework's way.
void cScene33::OnEvent(int eventId, void* data, int param)
{
    // A keyboard event is told by its param. Its id is not compared with the scene's own events
    // and goes on to the base.
    if (!IsKeyboardEvent(param) && HandleOwnEvent(eventId))
        return;
    cDataDrivenScene::OnEvent(eventId, data, param);
}

bool cScene33::HandleOwnEvent(int eventId)
{
    switch (eventId) {
    case kOpenMirror:
        m_mirror->OpenZoom();
        return true;
    case kOpenDoor:
        m_door->Open();
        return true;
    case kOpenLock:
        m_lock->OpenZoom();
        return true;
    // Can arrive before Start, which is why the constructor already fills the sockets that
    // RefreshScene walks through.
    case kIntroStarted:
        SetBit(kBitVisited);
        RefreshScene();
        return true;
    case kSocket0Click:
    case kSocket1Click:
    case kSocket3Click:
        ClickSocket(eventId);
        return true;
    case kSocketComment:
        cSoundEngine::Instance().PlaySfx(kSocketCommentSound, 1.0f, 0.0f, 0.0f, 0, false);
        ShowComment(L"hint4");
        return true;
    case kStopMirrorGlow:
        CancelAction(kMirrorAfterIntroAction);
        return true;
    case kIntroOver:
        SetBit(kBitIntroOver);
        RefreshScene();
        return true;
    case kIntroCut:
        CutIntroShort();
        return true;
    case EVT_HINT_REQUEST:
        OnHintRequest();
        return true;
    default:
        return false;
    }
}

void cScene33::OnSharedEvent(int eventId, void* data, int)
{
    OnCollectibleClick(eventId, data);
}

// --- Hints ---

bool cScene33::GlueOrLensDue() const
{
    // Nothing is due before the mirror is solved or once its lens has been found. In between, the
    // glue must be in the player's possession while it is not spread, and count as used once it
    // is.
    if (IsItemFound(kLens3) || !GetBit(kBitMirrorSolved))
        return false;
    return GetBit(kBitGlueSpread) ? IsItemUsed(kGrassGlue) : HasItem(kGrassGlue);
}

// Goes by index, so socket 0 comes before 1 and 3; socket 2 is never returned. Null when all are
// filled.
const cScene33::LensSocket* cScene33::FirstEmptySocket() const
{
    for (const LensSocket& socket : m_sockets)
        if (!IsSocketFilled(socket.index))
            return &socket;
    return nullptr;
}

void cScene33::SetHintRows()
{
    // The door is worth a hint only when the player can act on it: it is still shut, and the lilly
    // is in hand or already used.
    auto doorDue = [this] { return !GetBit(kBitDoorOpen) && (GetBit(kBitLillyUsed) || HasItem(kLilly)); };
    auto shardMissing = [this] { return !IsItemFound(kGlassShard); };
    // Each row gives a group, a condition and a hint, or a function that works the hint out when
    // asked. The rows outlive this function, so the two local lambdas are captured by value;
    // references to them would dangle.
    SetHints({
        {kGuid, [=, this] { return shardMissing() || GlueOrLensDue(); }, ScenePixelHint(472, 505)},
        {kGuid, [=, this] { return !AnySocketEmpty() && doorDue(); }, ScenePixelHint(471, 187)},
        {kGuid, [this] { return AnySocketEmpty() && HasUnusedLens() && FirstEmptySocket(); }, {},
         [this] {
             // Not null, because the row's condition has just asked for an empty socket. With
             // socket 0 filled and 1 empty, the hint points at 908, 215.
             const LensSocket* socket = FirstEmptySocket();
             return ScenePixelHint(socket->sparkleX, socket->sparkleY);
         }},
        // Nothing at the location: the close-ups are not asked.
        {kGuid, nullptr, sHintReply::None()},
        {kMirrorGroup, shardMissing, ScenePixelHint(822, 467)},
        {kMirrorGroup, [this] { return GlueOrLensDue(); }, ScenePixelHint(654, 259)},
        {kDoorGroup, doorDue, ScenePixelHint(638, 466)},
        {kLockGroup, doorDue, ScenePixelHint(636, 281)},
    });
}
