/*
 * Fills one GUI group with a scene's pictures, meshes, animations, hotlinks, clips and pick-ups,
 * from files named relative to the scene's folder. Picture, mesh and animation helpers load
 * through LoadTexture and take the next id of a running counter, so the order of the calls decides
 * the ids; pick-ups, hotlinks and clips bring their own. Sparkles and popups are handed on as
 * posted events. The reference height for cropping is shared by all builders, the rest belongs to
 * one.
 */
#include "game/scenekit/cSceneBuilder.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/dataPathConfinement.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/state/sPopupRecord.h"
#include "game/scenekit/sceneBuilderUtils.h"

#include <optional>

namespace {

constexpr plat::PixelFormat kImageFormat = plat::PixelFormat::A8R8G8B8; // format 21
// The sparkle of window 12 gets id 1012, so other ids of the group must keep clear of that range.
constexpr int kSparkleIdOffset = 1000;

// The height of the first window CropWindowHeight is applied to, kept for the run.
float& CropReferenceHeight()
{
    // 0 means not taken yet: CropWindowHeight fills it on first use and ResetCropHeight clears it.
    static float height = 0.0f;
    return height;
}

// May answer null, so each caller tests it before adding or finding anything.
cGUIManager* Gui()
{
    return cGUIManager::Instance();
}

// The path, or nothing when it leaves the game folder (refused with an error line).
std::optional<std::wstring> Confined(std::wstring path)
{
    if (!AcceptDataPath(path, "cSceneBuilder", __LINE__))
        return std::nullopt;
    return path;
}

} // namespace

// firstId is kept twice: m_nextId moves on with each component while m_firstId stays, and the two
// bound the range SetFilterOfAll walks. A null folder counts as an empty prefix.
cSceneBuilder::cSceneBuilder(int groupId, int sceneNumber, int firstId, int layer, const wchar_t* folder,
                             cTextureGroup* textures, cStringTable* text)
    : m_groupId(groupId)
    , m_sceneNumber(sceneNumber)
    , m_text(text)
    , m_nextId(firstId)
    , m_firstId(firstId)
    , m_layer(layer)
    , m_folder(folder ? folder : L"")
    , m_textures(textures)
{
}

void cSceneBuilder::ResetCropHeight()
{
    // Needed before cropping windows of another full height, as the next CropWindowHeight call
    // then measures its own window afresh.
    CropReferenceHeight() = 0.0f;
}

std::wstring cSceneBuilder::PathOf(const wchar_t* file) const
{
    // Plain joining: no slash is put in between, so the folder has to end with its own.
    return m_folder + (file ? file : L"");
}

cTexture* cSceneBuilder::LoadTexture(const wchar_t* file, const wchar_t* atlasFile)
{
    const std::optional<std::wstring> path = Confined(PathOf(file));
    const std::optional<std::wstring> atlas = atlasFile ? Confined(PathOf(atlasFile)) : std::nullopt;
    // A refused atlas refuses the picture too. Callers use the result without testing it, so even
    // this path answers through FindTexture rather than with a plain null.
    if (!path || (atlasFile && !atlas))
        return FindTexture(nullptr);
    // Without a texture group nothing is loaded, and the lookup below can only find what is there
    // already.
    if (m_textures)
        m_textures->Load(path->c_str(), kImageFormat, atlas ? atlas->c_str() : nullptr);
    return FindTexture(path->c_str());
}

// Leaves m_nextId alone: callers that number by the counter must advance it themselves.
cWindow* cSceneBuilder::NewWindow(int id, int layer, cTexture* texture, const Vec2& position, const Vec2& size)
{
    cGUIManager* gui = Gui();
    cWindow* w = gui ? gui->AddWindow(m_groupId) : nullptr;
    if (w)
        w->Init(layer, id, texture, position, size);
    return w;
}

cWindow* cSceneBuilder::AddImageWithSize(const wchar_t* file, const Vec2& position, const Vec2* pixelSize)
{
    cTexture* texture = LoadTexture(file);
    // A given size is in pixels, cut to whole ones before it is converted; without one the
    // texture's own world size is used.
    const Vec2 size = pixelSize ? pixelSizeToWorld(static_cast<int>(pixelSize->x), static_cast<int>(pixelSize->y))
                                : texture->GetWorldSize();
    cWindow* w = NewWindow(m_nextId, m_layer, texture, position, size);
    // The id is used up even when no window was made, so the ids of later components do not shift.
    ++m_nextId;
    return w;
}

void cSceneBuilder::SetFilterOfAll(int filter)
{
    cGUIManager* gui = Gui();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    if (!group || group->GetComponentCount() == 0)
        return;
    // m_nextId is the id not yet given, so it is left out. Ids in the range that the group does
    // not hold are skipped, and components with ids of their own are reached only if those fall
    // inside it.
    for (int id = m_firstId; id < m_nextId; ++id)
        if (iGUIComponent* c = group->GetComponent(id))
            c->SetFilter(filter);
}

cWindow* cSceneBuilder::AddImage(const wchar_t* file, const Vec2& position)
{
    return AddImageWithSize(file, position, nullptr);
}

cWindow* cSceneBuilder::AddImageCentred(const wchar_t* file, const Vec2& centre)
{
    // The default size is known only once the texture is loaded, so the window is made at the
    // origin and then moved by its centre.
    cWindow* w = AddImageWithSize(file, {0.0f, 0.0f}, nullptr);
    if (w)
        w->SetCentre(centre);
    return w;
}

cWindow* cSceneBuilder::AddImageSized(const wchar_t* file, const Vec2& position, int width, int height)
{
    const Vec2 pixels{static_cast<float>(width), static_cast<float>(height)};
    return AddImageWithSize(file, position, &pixels);
}

cWindow* cSceneBuilder::AddImageSizedCentred(const wchar_t* file, const Vec2& centre, int width, int height)
{
    cWindow* w = AddImageSized(file, {0.0f, 0.0f}, width, height);
    if (w)
        w->SetCentre(centre);
    return w;
}

cWindow* cSceneBuilder::AddBlendedImageSized(const wchar_t* file, const Vec2& position, int width, int height)
{
    cWindow* w = AddImageSized(file, position, width, height);
    if (w) {
        w->SetRenderStates(3, 5, 2, 4, 2, 0); // additive: source alpha onto the destination
        w->SetFilter(2);
    }
    return w;
}

cWindow* cSceneBuilder::AddBlendedImageSizedCentred(const wchar_t* file, const Vec2& centre, int width, int height)
{
    cWindow* w = AddImageSizedCentred(file, centre, width, height);
    if (w) {
        // The same additive states and filter as in AddBlendedImageSized; change both together, or
        // centred pictures will blend differently.
        w->SetRenderStates(3, 5, 2, 4, 2, 0);
        w->SetFilter(2);
    }
    return w;
}

cMesh* cSceneBuilder::AddMesh(const wchar_t* file, const Vec2& position, int width, int height, int resolution)
{
    // Unlike AddImage, a mesh always takes its size from the caller's pixels, never from the
    // texture.
    cTexture* texture = LoadTexture(file);
    cGUIManager* gui = Gui();
    cMesh* mesh = gui ? gui->AddNewComponent<cMesh>(m_groupId) : nullptr;
    if (mesh) {
        mesh->Init(m_layer, m_nextId, texture, position, pixelSizeToWorld(width, height), resolution);
        mesh->SetFilter(2);
    }
    // Counted even without a mesh, as for windows, to keep later ids in place.
    ++m_nextId;
    return mesh;
}

cMesh* cSceneBuilder::AddMeshCentred(const wchar_t* file, const Vec2& centre, int width, int height, int resolution)
{
    cMesh* mesh = AddMesh(file, screenOriginWorld(), width, height, resolution);
    if (mesh)
        mesh->SetCentre(centre);
    return mesh;
}

cAnimatedWindowUV2* cSceneBuilder::AddAtlasAnimation(const wchar_t* imageFile, const wchar_t* atlasFile,
                                                     float duration, const Vec2& position)
{
    // Both files pass the path check in LoadTexture; the window takes no size here, only the
    // position and the duration.
    cTexture* texture = LoadTexture(imageFile, atlasFile);
    cGUIManager* gui = Gui();
    cAnimatedWindowUV2* w = gui ? gui->AddAnimatedWindowUV2(m_groupId) : nullptr;
    if (w)
        w->Init(m_layer, m_nextId, texture, position, duration, 0);
    ++m_nextId;
    return w;
}

cAnimatedWindowUV2* cSceneBuilder::AddAtlasAnimationCentred(const wchar_t* imageFile, const wchar_t* atlasFile,
                                                            float duration, const Vec2& centre)
{
    cAnimatedWindowUV2* w = AddAtlasAnimation(imageFile, atlasFile, duration, {0.0f, 0.0f});
    if (w)
        w->SetCentre(centre);
    return w;
}

cWindow* cSceneBuilder::PickUp(int itemId, const wchar_t* file, const Vec2& position, int clickEvent, bool centred)
{
    cTexture* texture = LoadTexture(file);
    // The item's id serves as the window's id and the counter does not move. When centred,
    // position means the centre, so the window starts at the origin and is placed once it has its
    // size.
    cWindow* w = NewWindow(itemId, m_layer, texture, centred ? Vec2{0.0f, 0.0f} : position, texture->GetWorldSize());
    if (!w)
        return nullptr;
    w->SetClickEvent(clickEvent);
    w->SetHoverEvent(EVT_CURSOR_HAND);
    w->SetDragOverEvent(EVT_CURSOR_HAND);
    if (centred)
        w->SetCentre(position);
    return w;
}

void cSceneBuilder::ShowSparkle(cSparkleInfo* record, iGUIComponent* window, int windowId, const Vec2& point)
{
    // Made before the record is tested, so a null record still leaves the empty, zero-sized window
    // in the group but posts no event.
    cWindow* sparkle = NewWindow(windowId + kSparkleIdOffset, 0, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    if (!record)
        return;
    *record = cSparkleInfo{};
    // The record has just been reset to its defaults, so whatever the caller had set in it is
    // gone; only the values below count.
    record->period = 4.0f;
    record->x = point.x;
    record->y = point.y;
    record->associationType = 1;
    record->target = window;
    record->sparkleWindow = sparkle;
    record->alphaFactor = 1.0f;
    record->sizeFactor = 1.0f;
    // The event carries the caller's own record, not a local one, so its storage stays the
    // caller's concern after this returns.
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, record, -1, 0.0f);
}

cWindow* cSceneBuilder::AddPickUp(const sPickUpDesc& desc)
{
    return PickUp(desc.itemId, desc.file, desc.position, desc.clickEvent, false);
}

cWindow* cSceneBuilder::AddSparklingPickUp(const sSparklingPickUpDesc& desc)
{
    cWindow* w = PickUp(desc.itemId, desc.file, desc.position, desc.clickEvent, false);
    if (w)
        ShowSparkle(desc.sparkle, w, desc.itemId, w->GetCentre());
    // The sparkle centre was read from the placed window, so it follows the picture's size
    // although desc.position is not the centre.
    return w;
}

cWindow* cSceneBuilder::AddSparklingPickUpCentred(const sSparklingPickUpDesc& desc)
{
    cWindow* w = PickUp(desc.itemId, desc.file, desc.position, desc.clickEvent, true);
    if (w)
        ShowSparkle(desc.sparkle, w, desc.itemId, w->GetCentre());
    return w;
}

cWindow* cSceneBuilder::AddSparklingPickUpWithPoint(const sSparklingPickUpAtPointDesc& desc)
{
    cWindow* w = PickUp(desc.itemId, desc.file, desc.position, desc.clickEvent, false);
    // The sparkle point is used as given, in the same space as positions and not relative to the
    // window.
    if (w)
        ShowSparkle(desc.sparkle, w, desc.itemId, {desc.sparkleX, desc.sparkleY});
    return w;
}

cWindow* cSceneBuilder::AddSparklingPickUpCentredWithPoint(const sSparklingPickUpAtPointDesc& desc)
{
    cWindow* w = PickUp(desc.itemId, desc.file, desc.position, desc.clickEvent, true);
    if (w)
        ShowSparkle(desc.sparkle, w, desc.itemId, {desc.sparkleX, desc.sparkleY});
    return w;
}

void cSceneBuilder::StartSparkle(cSparkleInfo* record, int windowId)
{
    cGUIManager* gui = Gui();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    // The window must have been added before; an unknown id is ignored. Each call asks for a new
    // sparkle window under windowId + 1000.
    if (!group || !group->HasComponent(windowId))
        return;
    iGUIComponent* w = group->GetComponent(windowId);
    ShowSparkle(record, w, windowId, w->GetCentre());
}

void cSceneBuilder::StartSparkleAt(cSparkleInfo* record, float x, float y, int windowId)
{
    cGUIManager* gui = Gui();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    if (!group || !group->HasComponent(windowId))
        return;
    ShowSparkle(record, group->GetComponent(windowId), windowId, {x, y});
}

cHotlink* cSceneBuilder::AddHotlink(const sHotlinkDesc& desc)
{
    cGUIManager* gui = Gui();
    cHotlink* h = gui ? gui->AddHotlink(m_groupId) : nullptr;
    if (!h)
        return nullptr;
    // Position and size go in as they are, with no conversion from pixels as the sized pictures
    // have. The id is the caller's, so the counter stays.
    h->Init(m_layer, desc.id, {desc.x, desc.y}, {desc.width, desc.height});
    h->SetShow(true);
    h->SetAlpha(desc.alpha);
    h->SetHoverEvent(desc.cursorEvent);
    // The same cursor event for both, so the spot shows the same cursor whether or not an item is
    // being dragged.
    h->SetDragOverEvent(desc.cursorEvent);
    return h;
}

cWindow* cSceneBuilder::AddPieceWithHighlight(const wchar_t* imageFile, const wchar_t* highlightFile, int pressEvent,
                                              const Vec2& centre)
{
    // Takes two ids in a row: with 20 next, the piece is 20 and its highlight 21. Only the piece
    // is returned, so a scene reaches the highlight by the id after it.
    cWindow* piece = AddImageCentred(imageFile, centre);
    if (piece) {
        piece->SetPixelHitTest(true, 0.0f);
        piece->SetHoverEvent(EVT_CURSOR_HAND);
        piece->SetDragOverEvent(EVT_CURSOR_HAND);
        piece->SetPressEvent(pressEvent);
    }
    cWindow* highlight = AddImageCentred(highlightFile, centre);
    if (highlight) {
        highlight->SetVisible(false);
        // Hiding is not enough: an enabled component takes presses even while hidden, and this one
        // shares the piece's centre.
        highlight->SetEnabled(false);
        highlight->SetFilter(2);
    }
    return piece;
}

cLibtheoraPlayer* cSceneBuilder::AddVideo(const sVideoDesc& desc)
{
    // The sound is loaded before the clip is looked at, so a description with a sound alone still
    // loads it, although the answer is null.
    if (desc.soundFile)
        if (const std::optional<std::wstring> sound = Confined(PathOf(desc.soundFile)))
            cSoundEngine::Instance().LoadSound(sound->c_str(), desc.dialogueId, false);
    if (!desc.videoFile || !desc.textureName || !m_textures)
        return nullptr;
    // The empty texture has to be registered under its name first, because the lookup below finds
    // it by that name and the player draws into it.
    m_textures->AddEmpty(desc.textureName);
    cTexture* texture = FindTexture(desc.textureName);
    cLibtheoraPlayer* player = resourceManager::Instance().CreateVideo();
    if (!player)
        return nullptr;
    // A refused clip leaves the player empty, as a missing one does.
    if (const std::optional<std::wstring> video = Confined(PathOf(desc.videoFile)))
        player->Load(video->c_str(), texture, desc.alpha);
    // Clears to fully transparent, so that no leftover content shows before the first frame.
    texture->Fill(0.0f, 0.0f, 0.0f, 0.0f);
    cWindow* w = NewWindow(desc.windowId, m_layer, texture, desc.position, texture->GetWorldSize());
    if (w) {
        w->SetFilter(2);
        w->SetPixelHitTest(true, 0.0f);
    }
    // The clip plays as the dialogue of its id: without the binding a Play finds nothing.
    cNPCDialogs::Instance().Bind(desc.dialogueId, m_groupId, player, w);
    return player;
}

void cSceneBuilder::SetClipRect(int left, int right, int top, int bottom, iGUIComponent* component)
{
    // The parameters come as left, right, top, bottom but are stored and passed on as left, top,
    // right, bottom: (10, 110, 20, 70) is kept as 10, 20, 110, 70. With a null component the
    // rectangle is only remembered.
    m_clipRect[0] = left;
    m_clipRect[1] = top;
    m_clipRect[2] = right;
    m_clipRect[3] = bottom;
    if (component)
        setWindowSourceRect(component->AsWindow(), left, top, right, bottom);
}

void cSceneBuilder::CropWindowHeight(int windowId, int pixels)
{
    cGUIManager* gui = Gui();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    if (!group || !group->HasComponent(windowId))
        return;
    iGUIComponent* w = group->GetComponent(windowId);
    float& reference = CropReferenceHeight();
    // The first window cropped since the last reset gives the reference for all that follow, so
    // they should share its full height.
    if (reference == 0.0f)
        reference = w->GetSize()->y;
    // A window without height gives no reference, and the division below needs one.
    if (reference == 0.0f)
        return;
    const float h = pixelSizeToWorld(0, pixels).y;
    w->SetSize({w->GetSize()->x, w->GetSize()->y - h});
    // The texture is cut in the same proportion as the window, so the picture is not squeezed:
    // with a reference of 0.5 and h of 0.1, v is 0.8 and the height drops by 0.1.
    const float v = 1.0f - h / reference;
    w->SetCornerUV(0, {0.0f, v});
    w->SetCornerUV(2, {1.0f, v});
}

void cSceneBuilder::FlyWindowTo(const sFlyDesc& desc)
{
    cGUIManager* gui = Gui();
    cGUIMenu* group = gui ? gui->FindGroup(m_groupId) : nullptr;
    if (!group || !group->HasComponent(desc.windowId))
        return;
    iGUIComponent* w = group->GetComponent(desc.windowId);
    const Vec2 from = w->GetCentre();
    const Vec2 to{desc.x, desc.y};
    // Constant speed, half a second for each world unit: a flight of 0.8 units takes 0.4 seconds.
    const float seconds = 0.5f * distance2D(from, to);
    if (cGUITransform* tween = w->GetTransform())
        tween->Move(from, to, seconds, 0, 103, true, 0.0f);
    // Timed by the queue with the tween's own duration rather than by the tween's end, so it is
    // posted even when the window has no transform and stays put. It carries the window's address,
    // so the window must still exist when the handler uses it.
    cEventQueue::Instance().Post(desc.doneEvent, w, -1, seconds);
}

void cSceneBuilder::OpenAsZoom()
{
    PostOpenZoom(m_groupId);
}

void cSceneBuilder::PostPopupWindow(int width, int height, int firstComponentId, int centreX, int centreY,
                                    int closeEvent)
{
    // A local record: its address must not be kept once this method has returned.
    sPopupRecord record;
    record.width = width;
    record.height = height;
    record.groupId = m_groupId;
    record.firstId = firstComponentId;
    record.centreX = centreX;
    record.centreY = centreY;
    // From here on the look is fixed, apart from the close event: a close button and both corner
    // decorations, no curtains and no title bar.
    record.closeButton = 1;
    record.closeEvent = closeEvent;
    record.leftCurtain = 0;
    record.rightCurtain = 0;
    record.decorTopLeft = 1;
    record.decorBottomRight = 1;
    record.titleBar = 0;
    cEventQueue::Instance().Post(EVT_SHOW_POPUP, &record, -1, 0.0f);
}
