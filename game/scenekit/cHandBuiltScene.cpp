/*
 * Builds a hand-built scene from rows and pictures, restores what the player's record says is
 * already done, routes the scene's events and undoes the visit on leaving. Components are
 * addressed by a view number k and an id. Nearly every helper goes through Component, which
 * answers null for what is missing, so steps on absent parts are skipped. A visit runs in a fixed
 * order: the Add and Make calls create groups, windows and players and note them in lists,
 * StartLocation plays sound and applies the restore rows, OnEvent then drives play, and Release
 * walks the same lists to take everything down. The restore rows and pick-up rows are shared by
 * start and play, so a step solved now and one solved in an earlier visit end up looking alike.
 */
#include "game/scenekit/cHandBuiltScene.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/video/cVideo.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/FloatingParticleSets.h"
#include "game/scenekit/cLayerCameraPath.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cHintTarget.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneTable.h"
#include "game/uikit/PopupWindowDesc.h"

#include <algorithm>

using sceneLeave::AddOnce;

// A null folder becomes an empty string, since a std::wstring may not be built from a null
// pointer. The cache is tied to the main group's id here, before that group exists.
cHandBuiltScene::cHandBuiltScene(int sceneNumber, const wchar_t* folder)
    : cSceneCore(sceneNumber)
    , m_folder(folder ? folder : L"")
    , m_sourceName("cScene" + std::to_string(sceneNumber))
    , m_cache(SceneGroupId(sceneNumber))
{
}

// Only the scene's own members go: the GUI manager and the sound engine may be gone.
cHandBuiltScene::~cHandBuiltScene() = default;

// --- Lookup ---

iGUIComponent* cHandBuiltScene::FindComponent(int k, int id) const
{
    // Safe to ask before the GUI or the group exists: each missing link ends in null. HasComponent
    // is asked first so that an unknown id gives null whatever GetComponent would answer for it.
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(k)) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

iGUIComponent* cHandBuiltScene::Component(int k, int id)
{
    // The cache covers view 0 only. Close-ups are looked up in the GUI on each call, and the
    // lenient lookup does not apply to them.
    if (k != 0)
        return FindComponent(k, id);
    return m_strictLookup ? m_cache.Find(id) : m_cache.Get(id);
}

void cHandBuiltScene::Show(int k, int id, bool on)
{
    if (iGUIComponent* c = Component(k, id))
        c->SetVisible(on);
}

void cHandBuiltScene::Enable(int k, int id, bool on)
{
    if (iGUIComponent* c = Component(k, id))
        c->SetEnabled(on);
}

void cHandBuiltScene::SetComponentAlpha(int k, int id, float alpha)
{
    if (iGUIComponent* c = Component(k, id))
        c->SetAlpha(alpha);
}

// The pixel is a position on the screen, not an offset inside the component; it is turned into
// world units before posting.
void cHandBuiltScene::SparkleOnComponent(int k, int id, int px, int py)
{
    if (iGUIComponent* c = Component(k, id)) {
        const Vec2 p = pixelToWorld(px, py);
        PostSparkleAtComponent(c, p.x, p.y, 0);
    }
}

// --- Init ---

bool cHandBuiltScene::LoadSoundPath(const wchar_t* path, int soundId, bool streamed, int unused)
{
    // Noted before loading, so the id is unloaded after the visit even when LoadSound fails.
    UnloadAfterVisit(soundId);
    return cSoundEngine::Instance().LoadSound(path, soundId, streamed, unused);
}

bool cHandBuiltScene::LoadSceneSound(const wchar_t* file, int soundId, bool streamed, int unused)
{
    return LoadSoundPath((m_folder + (file ? file : L"")).c_str(), soundId, streamed, unused);
}

void cHandBuiltScene::LoadSceneTexts()
{
    m_texts.LoadWithNewline((m_folder + L"text.txt").c_str(), L'^');
}

cTexture* cHandBuiltScene::LoadSceneTexture(const wchar_t* file, const wchar_t* atlasFile)
{
    // Both paths are kept in locals because Load and FindTexture receive bare pointers into them.
    // Without an atlas file Load must get null, not a pointer to an empty string.
    const std::wstring path = m_folder + (file ? file : L"");
    const std::wstring atlas = atlasFile ? m_folder + atlasFile : std::wstring();
    m_textures.Load(path.c_str(), plat::PixelFormat::A8R8G8B8, atlasFile ? atlas.c_str() : nullptr);
    // The result is judged by finding the texture under the same path, not by what Load returns.
    // Callers use the answer without a null test, for instance to read its world size, so a failed
    // load has to end in the null texture.
    cTexture* texture = FindTexture(path.c_str());
    return texture ? texture : &GetNullTexture();
}

cWindow* cHandBuiltScene::AddPicture(int k, int id, const wchar_t* file, float px, float py, bool linear)
{
    cTexture* texture = LoadSceneTexture(file);
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(GetGroupId(k)) : nullptr;
    if (w) {
        // The window always goes to layer 0 here; the row version takes its layer from the row.
        w->Init(0, id, texture, pixelToWorldF(px, py), texture->GetWorldSize());
        if (linear)
            SetLinearFilter(w);
    }
    return w;
}

cWindow* cHandBuiltScene::AddPicture(int k, const sPicture& row)
{
    // The texture is loaded even when no window can be made, so it may sit in the scene's texture
    // group unused until Release.
    cTexture* texture = LoadSceneTexture(row.file);
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(GetGroupId(k)) : nullptr;
    if (!w)
        return nullptr;
    w->Init(row.layer, row.id, texture, pixelToWorldF(row.x, row.y), texture->GetWorldSize());
    const unsigned f = row.flags;
    if (f & kPictureLinear)
        SetLinearFilter(w);
    // Both blend flags travel in one call. Two separate calls would each have to pass a value for
    // the other flag and so overwrite it.
    if (f & (kPictureAdditive | kPictureWrapped))
        w->SetBlendMode((f & kPictureWrapped) != 0, (f & kPictureAdditive) != 0, false, false);
    if (f & kPictureHidden)
        w->SetVisible(false);
    if (f & kPictureClear)
        w->SetAlpha(0.0f);
    if (f & kPictureDisabled)
        w->SetEnabled(false);
    if (f & kPicturePixelHit)
        w->SetPixelHitTest(true, 0.0f);
    if (f & kPictureHotspot) {
        // A rectangle whose corners coincide, such as the default-like 0, 0, 0, 0, means none is
        // given and SetHitRect is not called. A difference on one axis alone is enough to set it.
        if (row.right != row.left || row.bottom != row.top) {
            const Vec2 a = pixelToWorldF(row.left, row.top);
            const Vec2 b = pixelToWorldF(row.right, row.bottom);
            w->SetHitRect({a.x, a.y, b.x, b.y}, false);
        }
        // The step is an index into the scene's private range, and 0 is a valid one; a negative
        // step sets no event. The press flag moves the same event from click to press, so a
        // picture never gets both from one row.
        if (row.step >= 0 && (f & kPicturePress))
            w->SetPressEvent(GetPrivateEvent(row.step));
        else if (row.step >= 0)
            w->SetClickEvent(GetPrivateEvent(row.step));
        // Unlike the step, hover is a complete event id and is passed on unchanged.
        if (row.hover >= 0)
            w->SetHoverEvent(row.hover);
    }
    if (f & kPictureItemTarget)
        w->SetEventTag(kItemTargetTag);
    return w;
}

void cHandBuiltScene::AddPictures(int k, std::span<const sPicture> rows)
{
    for (const sPicture& row : rows)
        AddPicture(k, row);
}

cHotlink* cHandBuiltScene::AddHotspotRow(int k, const sHotspot& row)
{
    cGUIManager* gui = cGUIManager::Instance();
    cHotlink* h = gui ? gui->AddHotlink(GetGroupId(k)) : nullptr;
    if (!h)
        return nullptr;
    // World y falls as pixel y grows, so the height below is a.y - b.y. With the top at world 3
    // and the bottom at world 1 the height is 2; the other way round it would be negative.
    const Vec2 a = pixelToWorldF(row.left, row.top);
    const Vec2 b = pixelToWorldF(row.right, row.bottom);
    // Placed on its rectangle, so that what flies from it to the bag starts there.
    h->Init(row.layer, row.id, a, {b.x - a.x, a.y - b.y});
    // The hit rectangle takes two corners, whereas Init took a position and a size.
    h->SetHitRect({a.x, a.y, b.x, b.y}, false);
    if (row.step >= 0)
        h->SetClickEvent(GetPrivateEvent(row.step));
    if (row.hover >= 0)
        h->SetHoverEvent(row.hover);
    if (row.itemTarget)
        h->SetEventTag(kItemTargetTag);
    // Only the x coordinate decides whether there is a sparkle: 0 is a real position and a
    // negative x means none.
    if (row.sparkleX >= 0) {
        const Vec2 p = pixelToWorld(row.sparkleX, row.sparkleY);
        PostSparkleAtComponent(h, p.x, p.y, 0);
    }
    return h;
}

void cHandBuiltScene::AddHotspots(int k, std::span<const sHotspot> rows)
{
    for (const sHotspot& row : rows)
        AddHotspotRow(k, row);
}

cHotlink* cHandBuiltScene::AddHotlink(int k, int id, const sHotlinkEvents& events)
{
    cGUIManager* gui = cGUIManager::Instance();
    cHotlink* h = gui ? gui->AddHotlink(GetGroupId(k)) : nullptr;
    if (!h)
        return nullptr;
    // Position and size are zero, so the hotlink offers nothing to hit until the caller gives it a
    // rectangle or points. The events are set even when they are -1, which stands for none.
    h->Init(events.layer, id, {0.0f, 0.0f}, {0.0f, 0.0f});
    h->SetClickEvent(events.click);
    h->SetHoverEvent(events.hover);
    if (events.itemTarget)
        h->SetEventTag(kItemTargetTag);
    return h;
}

cHotlink* cHandBuiltScene::AddHotlinkWorldRect(int k, int id, float left, float top, float right, float bottom,
                                               const sHotlinkEvents& events)
{
    cHotlink* h = AddHotlink(k, id, events);
    if (h)
        h->SetHitRect({left, top, right, bottom}, false);
    return h;
}

cHotlink* cHandBuiltScene::AddHotlinkPixelRect(int k, int id, int left, int top, int right, int bottom,
                                               const sHotlinkEvents& events)
{
    cHotlink* h = AddHotlink(k, id, events);
    SetPixelHitRect(h, left, top, right, bottom);
    return h;
}

cHotlink* cHandBuiltScene::AddHotlinkRegion(int k, int id, const float* pixels, int count,
                                            const sHotlinkEvents& events)
{
    cHotlink* h = AddHotlink(k, id, events);
    if (h)
        AddRegionPoints(pixels, pixels + 2 * count);
    return h;
}

cHotlink* cHandBuiltScene::AddHotlinkWorldRegion(int k, int id, const float* points, int count,
                                                 const sHotlinkEvents& events)
{
    cHotlink* h = AddHotlink(k, id, events);
    // Points are stored as x, y, x, y, so count is the number of corners and not of floats: a
    // count of 3 reads points[0] to points[5]. With null points the hotlink is still returned,
    // only without a polygon.
    if (h && points)
        for (int i = 0; i < count; ++i)
            h->AddHitPoint({points[2 * i], points[2 * i + 1]}, false);
    return h;
}

cMesh* cHandBuiltScene::AddMeshPicture(int k, int id, const wchar_t* file, float px, float py, int resolution)
{
    cTexture* texture = LoadSceneTexture(file);
    cGUIManager* gui = cGUIManager::Instance();
    cMesh* m = gui ? gui->AddMesh(GetGroupId(k)) : nullptr;
    if (m)
        m->Init(0, id, texture, pixelToWorldF(px, py), texture->GetWorldSize(), resolution);
    return m;
}

// The step is not tested for being negative, unlike in the picture rows. A description that leaves
// it at its default of 0 therefore posts private event 0.
cWindow* cHandBuiltScene::AddClickablePicture(int k, const sClickablePicture& picture)
{
    cWindow* w = AddPicture(k, picture.id, picture.file, static_cast<float>(picture.x), static_cast<float>(picture.y));
    if (w) {
        SetPixelHitRect(w, picture.left, picture.top, picture.right, picture.bottom);
        w->SetClickEvent(GetPrivateEvent(picture.step));
    }
    return w;
}

cGUIMenu* cHandBuiltScene::AddSceneGroup(int k)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return nullptr;
    // Only groups made through here are on the list that Release removes. The id is noted before
    // the group is made; Release looks each one up first, so an id without a group does no harm.
    AddOnce(m_groups, GetGroupId(k));
    return gui->AddGroup(GetGroupId(k));
}

cSceneBuilder* cHandBuiltScene::MakeBuilder(int k, int firstId, int layer)
{
    // Builders are held by unique_ptr, so the returned pointer stays valid while the list grows
    // and ends with Release. The builder is given pointers to the scene's own textures and texts,
    // which it shares rather than copies.
    m_builders.push_back(std::make_unique<cSceneBuilder>(GetGroupId(k), GetSceneNumber(), firstId, layer,
                                                         m_folder.c_str(), &m_textures, &m_texts));
    return m_builders.back().get();
}

void cHandBuiltScene::PostPopupFrame(int k, int width, int height, int centreX, int centreY, int firstId,
                                     int closeEvent)
{
    // The record is a local whose address is posted, so that address is good only until this
    // method returns.
    PopupWindowDesc frame;
    frame.w = width;
    frame.h = height;
    frame.group = GetGroupId(k);
    frame.start_id = firstId;
    frame.centreX = centreX;
    frame.centreY = centreY;
    frame.closeButton = 1;
    frame.on_close = closeEvent;
    frame.decorTopLeft = 1;
    frame.decorBottomRight = 1;
    cEventQueue::Instance().Post(EVT_SHOW_POPUP, &frame, -1, 0.0f);
}

cLibtheoraPlayer* cHandBuiltScene::AddBuilderVideo(cSceneBuilder* builder, const sVideoDesc& desc)
{
    // A null builder or a failed video passes through as null: OwnVideoPlayer ignores it and the
    // caller gets null back.
    cLibtheoraPlayer* player = builder ? builder->AddVideo(desc) : nullptr;
    OwnVideoPlayer(player);
    return player;
}

void cHandBuiltScene::BindDialogueVideo(int dialogueId, cVideo& video)
{
    // Owning the video comes with the binding: Release makes the dialogues forget the player of
    // each owned video before it releases the video, so no dialogue keeps a dead player.
    OwnVideo(&video);
    cNPCDialogs::Instance().Bind(dialogueId, GetGroupId(0), video.GetPlayer(), video.GetWindow());
}

void cHandBuiltScene::OwnCameraPath(cLayerCameraPath& path)
{
    // The sink captures this scene, so the path must not move layers after the scene is gone. The
    // leave step stops a path still running; otherwise it could shift the layers again after
    // Release has put them back.
    path.SetLayerSink([this](int first, int last, float zoom, Vec2 offset) { SetLayerTransform(first, last, zoom, offset); });
    Ledger().OwnLeaveStep(&path, [](void* owner) { static_cast<cLayerCameraPath*>(owner)->Stop(); });
}

void cHandBuiltScene::OwnVideo(cVideo* video)
{
    if (video)
        AddOnce(m_videos, video);
}

void cHandBuiltScene::OwnVideoPlayer(cLibtheoraPlayer* player)
{
    if (player)
        AddOnce(m_players, player);
}

void cHandBuiltScene::DisownSequencePlayer(cSequencePlayer* player)
{
    Ledger().DisownSequencePlayer(player);
}

// --- Start ---

void cHandBuiltScene::PlaySceneSoundSet(int ambienceId, int track, int firstTrack)
{
    MainSoundSet(ambienceId, track, firstTrack, true).Play();
}

void cHandBuiltScene::ShowSceneGroup(int k)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(GetGroupId(k), false, false);
}

void cHandBuiltScene::PostBackTarget(int event)
{
    cEventQueue::Instance().Post(EVT_SET_BACK_TARGET, nullptr, event, 0.0f);
}

void cHandBuiltScene::PostNormalMode()
{
    cEventQueue::Instance().Post(EVT_HUD_NORMAL_MODE, nullptr, -1, 0.0f);
}

void cHandBuiltScene::PostSceneStateChanged()
{
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, GetSceneNumber(), 0.0f);
}

void cHandBuiltScene::StartLocation(int ambienceId, int backTarget, int track, int firstTrack)
{
    // The order matters at the end: the restore rows act on components, so Init must have built
    // them, and they come after the location mode is posted.
    PlaySceneSoundSet(ambienceId, track, firstTrack);
    ShowSceneGroup(0);
    PostLocationMode(backTarget);
    RestoreFromRecord();
}

void cHandBuiltScene::StartPrologue(int ambienceId, int backTarget, int track)
{
    // The state change is announced last, when the scene already shows what its record holds.
    StartLocation(ambienceId, backTarget, track);
    PostSceneStateChanged();
}

void cHandBuiltScene::StartLocation(const sSceneSoundSet& set, int backTarget)
{
    set.Play();
    ShowSceneGroup(0);
    PostLocationMode(backTarget);
    RestoreFromRecord();
}

void cHandBuiltScene::StartPrologue(const sSceneSoundSet& set, int backTarget)
{
    StartLocation(set, backTarget);
    PostSceneStateChanged();
}

// Answers false when the scene has no record, for example without a profile to hold one; otherwise
// the record's own answer is passed on.
bool cHandBuiltScene::MarkRevealed(int sceneNumber)
{
    cSceneRecord* record = Record(sceneNumber);
    return record && record->MarkMapRevealed();
}

// --- Profile ---

// --- Idioms ---

bool cHandBuiltScene::HandleSequenceStep(int eventId, void* data, int param)
{
    // Keyboard events are turned away by their param, because their data cannot be read as a
    // sequence player.
    if (eventId != EVT_SEQUENCE_STEP || IsKeyboardEvent(param))
        return false;
    return Ledger().AdvanceSequence(data);
}

void cHandBuiltScene::ShowComment(const wchar_t* key)
{
    // The cast is there only because event data is not const; the text belongs to the scene's
    // table and must not be written to. Text is used rather than LookUpText, so a missing key is
    // not reported here.
    cEventQueue::Instance().Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(Text(key)), 0, 0.0f);
}

void cHandBuiltScene::CollectItem(iGUIComponent* window, int param)
{
    cEventQueue::Instance().Post(EVT_COLLECT_ITEM, window, param, 0.0f);
}

void cHandBuiltScene::HandOut(iGUIComponent* window, int param, int bit)
{
    // While replaying, the bit is left alone as well as the bag, so a replay neither hands out the
    // object twice nor alters the record. Bit 0 is a valid bit; only a negative one means none.
    if (IsReplaying())
        return;
    if (bit >= 0)
        SetBit(bit);
    CollectItem(window, param);
}

void cHandBuiltScene::OpenCloseUp(int k)
{
    PostOpenZoom(GetGroupId(k));
}

void cHandBuiltScene::CloseCloseUp()
{
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
}

bool cHandBuiltScene::IsViewOpen(int k) const
{
    const cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupActive(GetGroupId(k));
}

void cHandBuiltScene::PostCollectibleFound(iGUIComponent* window, cTexture* foundPicture, int lift)
{
    // As with the popup frame, the posted address points to a local and ends with this call.
    CollectibleFound record;
    record.window = window;
    record.texture = foundPicture;
    record.lift = lift;
    cEventQueue::Instance().Post(EVT_COLLECTIBLE_FOUND, &record, -1, 0.0f);
}

void cHandBuiltScene::PostDialogAvatar(const wchar_t* name, int dialogueId)
{
    cEventQueue::Instance().Post(EVT_DIALOG_AVATAR, const_cast<wchar_t*>(name), dialogueId, 0.0f);
}

void cHandBuiltScene::PostTutorialCheck()
{
    cEventQueue::Instance().Post(EVT_TUTORIAL_CHECK, nullptr, -1, 0.0f);
}

void cHandBuiltScene::GoToScene(int sceneNumber)
{
    cEventQueue::Instance().Post(cSceneTable::SceneNumberToTravelEvent(sceneNumber), nullptr, -1, 0.0f);
}

void cHandBuiltScene::ReportMissingData(int line) const
{
    ReportErrorLineAndEvents(m_sourceName.c_str(), line);
}

// --- Dispatch ---

void cHandBuiltScene::OnEvent(int eventId, void* data, int param)
{
    // The handlers are asked in turn and the first to take the event ends it. An event that is not
    // admitted reaches neither the tutorial, the sequences nor the scene.
    if (!AdmitEvent(eventId, data, param))
        return;
    if (Tutorial().HandleEvent(eventId, data, param))
        return;
    // Comes before the switch so that steps of the scene's own players never show up in Route. A
    // step of some other player is not handled here and travels on.
    if (HandleSequenceStep(eventId, data, param))
        return;
    switch (eventId) {
    case EVT_HINT_REQUEST:
        // The only case that returns. The others break, so the scene's Route still hears of
        // dialogue ends, stopped sounds and clicks after the base has reacted.
        OnHintRequest();
        return;
    case EVT_DIALOG_ENDED:
        Intro().OnDialogueEnded(data);
        break;
    case EVT_SCENE_SOUND_STOPPED:
        Intro().OnSceneSoundStopped(param);
        break;
    case EVT_MOUSE_LEFT_UP:
        // A step that any click completes hears of the click in the next frame.
        for (int i = 0; i < Tutorial().GetStepCount(); ++i)
            if (Tutorial().GetStep(i).completesOnClick) {
                // One event is enough however many steps wait for a click. The break leaves only
                // the loop over the steps, and the click itself still goes to Route.
                cEventQueue::Instance().PostDeferred(EVT_TUTORIAL_CLICK, nullptr, -1);
                break;
            }
        break;
    default:
        break;
    }
    Route(eventId, data, param);
}




// --- Tables ---

void cHandBuiltScene::Apply(const sRestore& row)
{
    // Each negative field means leave this alone. A row with shown 0, enabled -1 and alpha -1
    // hides its component and changes nothing else, which lets several rows share one component.
    iGUIComponent* c = Component(row.view, row.id);
    if (!c)
        return;
    if (row.shown >= 0)
        c->SetVisible(row.shown != 0);
    if (row.enabled >= 0)
        c->SetEnabled(row.enabled != 0);
    if (row.alpha >= 0.0f)
        c->SetAlpha(row.alpha);
    if (row.sparkleX >= 0) {
        const Vec2 p = pixelToWorld(row.sparkleX, row.sparkleY);
        PostSparkleAtComponent(c, p.x, p.y, 0);
    }
}

bool cHandBuiltScene::Holds(const sRestore& row) const
{
    // A row with a bit holds when the bit differs from whenClear: with whenClear false it needs
    // the bit set, with whenClear true it needs it clear. A row without a bit depends on its
    // object alone, and one with neither never holds, so it is never applied by accident.
    const bool bitHolds = row.bit == sRestore::kNoBit ? row.item >= 0 : GetBit(row.bit) != row.whenClear;
    return bitHolds && ItemHolds(row);
}

bool cHandBuiltScene::ItemHolds(const sRestore& row) const
{
    // A negative item is mapped to -1 to reach the default branch, so a row without an object
    // passes whatever its itemState says.
    switch (row.item < 0 ? -1 : row.itemState) {
    case kItemFound: return IsItemFound(row.item);
    case kItemUsed: return IsItemUsed(row.item);
    case kItemNotFound: return !IsItemFound(row.item);
    case kItemNotUsed: return !IsItemUsed(row.item);
    default: return true;
    }
}

void cHandBuiltScene::RestoreFromRecord()
{
    // Rows are applied in table order, so where two that hold touch the same component the later
    // one wins. The table is a span and is not copied; the scene must keep its rows alive.
    for (const sRestore& row : m_restoreRows)
        if (Holds(row))
            Apply(row);
    // Runs after the restore rows, so a row that shows a component cannot bring back a pick-up
    // already taken.
    for (const sPickUp& row : m_pickUps) {
        if (!IsTaken(row))
            continue;
        // A row whose id differs from the item is some other picture belonging to the pick-up and
        // is hidden. The component bearing the item's own id is only disabled, and hidden too when
        // the row asks for it.
        if (row.id != row.item)
            Show(row.view, row.id, false);
        else {
            Enable(row.view, row.id, false);
            if (row.hideOwn)
                Show(row.view, row.id, false);
        }
    }
}

void cHandBuiltScene::ShowSolved(int bit)
{
    // The bit itself is not read, only matched, so this works for the given bit whether or not it
    // is set yet. Rows meant for the clear bit are skipped, not undone: whatever they showed must
    // be hidden by a row of the set bit.
    for (const sRestore& row : m_restoreRows)
        if (row.bit == bit && !row.whenClear && ItemHolds(row))
            Apply(row);
}

void cHandBuiltScene::ShowItemRows(int item)
{
    // Unlike ShowSolved this tests the full condition, so the object must already be recorded as
    // found or used when it is called.
    for (const sRestore& row : m_restoreRows)
        if (row.item == item && Holds(row))
            Apply(row);
}

void cHandBuiltScene::SolveStep(int bit)
{
    // The record is changed before the picture, so the step counts as solved even when none of its
    // rows finds a component.
    SetBit(bit);
    ShowSolved(bit);
}

bool cHandBuiltScene::IsTaken(const sPickUp& row) const
{
    // A row with a bit trusts the bit alone and never asks whether the item was found.
    return row.bit >= 0 ? GetBit(row.bit) : IsItemFound(row.item);
}

bool cHandBuiltScene::IsTaken(int item) const
{
    // The first row of the item decides, even when later rows of the same item carry other bits.
    // An item without a row falls back to whether it was found.
    for (const sPickUp& row : m_pickUps)
        if (row.item == item)
            return IsTaken(row);
    return IsItemFound(item);
}

void cHandBuiltScene::TakePickUp(int item, int param)
{
    iGUIComponent* flying = nullptr;
    // An item may have several rows, so the loop runs to the end: each one's bit is set and its
    // other pictures are hidden. The item's own component is left visible because it is handed to
    // the collect event. If no row bears the item's id, the event carries null.
    for (const sPickUp& row : m_pickUps) {
        if (row.item != item)
            continue;
        if (row.bit >= 0)
            SetBit(row.bit);
        if (row.id == item)
            flying = Component(row.view, row.id);
        else
            Show(row.view, row.id, false);
    }
    CollectItem(flying, param);
}

// --- Visit-scoped objects ---

cSequencePlayer& cHandBuiltScene::MakeSequencePlayer(bool loop, int repeatCount)
{
    // The visit owns the player and the ledger lets its steps be recognised. The extra list
    // remembers which players die with the visit, so that Release can make the ledger forget them.
    // The reference is good until Release.
    cSequencePlayer& player = MakeForVisit<cSequencePlayer>(loop, repeatCount);
    OwnSequencePlayer(&player);
    m_visitSequences.push_back(&player);
    return player;
}

cSceneDust& cHandBuiltScene::MakeDust(int k, int firstId, int layer, const sDustLook& look,
                                      const sDustLayer* layers)
{
    cSceneDust& dust = MakeForVisit<cSceneDust>();
    dust.SetUp(GetGroupId(k), firstId, layer, look, layers);
    return dust;
}

// --- Release ---

void cHandBuiltScene::Release()
{
    // What runs ends while the visit's components still stand.
    EndRunningParts();
    ClearRelay();
    m_textures.ReleaseAll();
    m_texts.Clear();
    // Emptied because it may hold components whose groups are removed further down.
    m_cache.Clear();
    // Members stay registered from visit to visit: a scene may name them once, in its
    // constructor or in every Init.
    // A video's player goes with it, so no dialogue binding may keep pointing at it.
    cNPCDialogs* dialogs = cNPCDialogs::IfExists();
    for (cVideo* video : m_videos) {
        // Must come before the release, while the video can still name its player.
        if (dialogs)
            dialogs->ForgetVideo(video->GetPlayer());
        video->Release();
    }
    // The private range may move (SetPrivateRange), so it is cancelled here, not registered.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelScenePrivateRange(GetPrivateFirst(), GetPrivateLast());
    // Comes before the layers are put back, so nothing that moves them is still running by then.
    LeaveVisit();
    // What the visit made goes before its groups, its pending steps cancelled above.
    for (cSequencePlayer* player : m_visitSequences)
        Ledger().ForgetSequencePlayer(player);
    // These pointers would dangle once the visit's objects end on the next line.
    m_visitSequences.clear();
    VisitObjects().End();

    // The GUI may already be gone, and a noted group may never have been made or may have been
    // removed, so each is looked up before removal.
    if (cGUIManager* gui = cGUIManager::Instance())
        for (int id : m_groups)
            if (gui->FindGroup(id))
                gui->RemoveGroup(id);
    m_groups.clear();
    PutLayersBack();
    m_builders.clear();

    ForgetVisitMembers();
    // The resource manager is touched only when there are players to give back. Unlike the videos,
    // this list is cleared afterwards, because its players are released here for good and the next
    // visit brings new ones.
    if (!m_players.empty()) {
        for (cLibtheoraPlayer* player : m_players) {
            if (dialogs)
                dialogs->ForgetVideo(player);
            resourceManager::Instance().Release(player);
        }
        m_players.clear();
    }

    PostFootsteps();
}

const wchar_t* cHandBuiltScene::LookUpText(const wchar_t* key)
{
    // A null key is treated like an unknown one: both are reported and null is returned, so
    // callers must be ready for it. The report names the scene and this spot, not the key.
    const wchar_t* text = key ? Text(key) : nullptr;
    if (!text)
        ReportMissingData(__LINE__);
    return text;
}
