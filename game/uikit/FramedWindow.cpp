/*
 * Builds the border of a popup or page from separate GUI components and handles the click on its
 * close button. BuildFramedWindow works out the frame's edges in pixels from its centre, and
 * cFramePieces turns each place into world units and adds the component to the desc's group. One
 * corner picture and two edge pictures serve all sides, mirrored through their texture
 * coordinates. The close button carries the desc's on_close as its event tag, which
 * OnFrameCloseClick later reads back and posts, so the desc need not outlive the build.
 */
#include "game/uikit/FramedWindow.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"

#include <cstring>
#include <utility>

namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int kLineNullDesc = 2164;
constexpr int kLineNullComponent = 2151;

// Edges repeat their texture once every 32 pixels of length.
constexpr float kTilePixels = 32.0f;
// The close button sits a hair right of and above its pixel place.
constexpr Vec2 kCloseNudge{0.001f, 0.002f};

constexpr const wchar_t* kCorner = L"data/ui/border_0.png";
constexpr const wchar_t* kSideEdge = L"data/ui/border_1.png";
constexpr const wchar_t* kTopEdge = L"data/ui/border_2.png";

// A pixel offset from the frame's centre (x right, y down) as a world vector (y up).
Vec2 FromCentre(float dx, float dy)
{
    const Vec2 v = pixelSizeToWorldF(dx, dy);
    return {v.x, -v.y};
}

// Corners 0 and 1 share a side, as do 2 and 3, so swapping within each pair turns the picture
// upside down. All four values are copied first, because each SetCornerUV overwrites one that is
// still needed.
void FlipVertical(iGUIComponent& c)
{
    const Vec2 uv[4] = {*c.GetCornerUV(0), *c.GetCornerUV(1), *c.GetCornerUV(2), *c.GetCornerUV(3)};
    c.SetCornerUV(0, uv[1]);
    c.SetCornerUV(1, uv[0]);
    c.SetCornerUV(2, uv[3]);
    c.SetCornerUV(3, uv[2]);
}

// Swaps corner 0 with 2 and 1 with 3, which exchanges left and right.
void FlipHorizontal(iGUIComponent& c)
{
    const Vec2 uv[4] = {*c.GetCornerUV(0), *c.GetCornerUV(1), *c.GetCornerUV(2), *c.GetCornerUV(3)};
    c.SetCornerUV(0, uv[2]);
    c.SetCornerUV(1, uv[3]);
    c.SetCornerUV(2, uv[0]);
    c.SetCornerUV(3, uv[1]);
}

// Lives for one BuildFramedWindow call. It keeps a reference to the desc, which must outlast it.
// Each piece is placed relative to the frame's centre and gets that centre as its offset.
class cFramePieces {
public:
    cFramePieces(cGUIManager& gui, const PopupWindowDesc& desc)
        : m_gui(gui)
        , m_desc(desc)
        , m_offset(pixelToWorld(desc.centreX, desc.centreY))
    {
    }

    // dx and dy give the piece's top left corner in pixels from the frame's centre. Returns null
    // when the manager adds no window, so callers check before they change the result.
    cWindow* Window(int piece, const wchar_t* texture, float dx, float dy, float w, float h)
    {
        cWindow* window = m_gui.AddWindow(m_desc.group);
        if (!window)
            return nullptr;
        window->Init(0, m_desc.start_id + piece, FindTexture(texture), FromCentre(dx, dy), pixelSizeToWorldF(w, h));
        window->SetOffset(m_offset, false);
        return window;
    }

    // An edge whose texture repeats along its length.
    cWindow* Edge(int piece, const wchar_t* texture, float dx, float dy, float w, float h, float u, float v)
    {
        cWindow* window = Window(piece, texture, dx, dy, w, h);
        // SetTiledUV reports a null component as an error, so a window that was not added must not
        // reach it.
        if (window) {
            window->SetBlendMode(true, false, false, false);
            SetTiledUV(window, u, v);
        }
        return window;
    }

    void CloseButton(float dx, float dy)
    {
        cButton* button = m_gui.AddButton(m_desc.group);
        if (!button)
            return;
        cTexture* normal = FindTexture(L"data/ui/border_close0.png");
        const Vec2 at = FromCentre(dx, dy);
        button->Init(0, m_desc.start_id + kFrameCloseButton, normal, FindTexture(L"data/ui/border_close1.png"),
                     FindTexture(L"data/ui/border_close2.png"), Vec2{at.x + kCloseNudge.x, at.y + kCloseNudge.y},
                     textureWorldSize(normal));
        button->SetOffset(m_offset, false);
        button->SetPixelHitTest(true, 0.0f);
        // The click event is the same for every frame; the tag tells them apart by carrying this
        // desc's on_close to OnFrameCloseClick.
        button->SetClickEvent(EVT_FRAME_CLOSE_CLICK);
        button->SetEventTag(m_desc.on_close);
    }

private:
    cGUIManager& m_gui;
    const PopupWindowDesc& m_desc;
    Vec2 m_offset;
};
} // namespace

void SetTiledUV(iGUIComponent* component, float uRepeat, float vRepeat)
{
    if (!component) {
        ReportErrorLineAndEvents(kSource, kLineNullComponent);
        return;
    }
    // Corners 0 and 1 have u = 0, corners 1 and 3 have v = 0. With uRepeat -1 u runs from 0 to -1,
    // which under wrap shows the picture mirrored.
    component->SetCornerUV(0, {0.0f, vRepeat});
    component->SetCornerUV(1, {0.0f, 0.0f});
    component->SetCornerUV(2, {uRepeat, vRepeat});
    component->SetCornerUV(3, {uRepeat, 0.0f});
}

void BuildFramedWindow(const PopupWindowDesc* desc)
{
    if (!desc) {
        ReportErrorLineAndEvents(kSource, kLineNullDesc);
        return;
    }
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    const PopupWindowDesc& d = *desc;
    // Integer halves: a 640 x 480 frame runs from -320 to 320 and from -240 to 240. An odd size
    // loses its half pixel here while w and h keep it, so even sizes let edges and corners meet
    // exactly.
    const int halfW = d.w / 2;
    const int halfH = d.h / 2;
    const float w = static_cast<float>(d.w);
    const float h = static_cast<float>(d.h);
    const float left = static_cast<float>(-halfW);
    const float top = static_cast<float>(-halfH);
    const float right = static_cast<float>(halfW);
    const float bottom = static_cast<float>(halfH);
    // The two 64-pixel corners are taken off each length before tiling: 640 x 480 gives 512 / 32 =
    // 16 repeats across and 352 / 32 = 11 down. Below 128 the lengths would turn negative.
    const float across = (w - 128.0f) / kTilePixels;
    const float down = (h - 128.0f) / kTilePixels;

    cFramePieces pieces(*gui, d);
    // Curtains stand at fixed distances from the centre whatever the frame's width; only their top
    // follows its height.
    if (d.curtainLeft)
        pieces.Window(kFrameCurtainLeft, L"data/ui/border_decor_curtainLeft.png", -300.0f, 16.0f + top, 64.0f, 512.0f);
    if (d.curtainRight)
        pieces.Window(kFrameCurtainRight, L"data/ui/border_decor_curtainRight.png", 232.0f, 16.0f + top, 64.0f, 512.0f);

    pieces.Window(kFrameTopLeft, kCorner, left, top, 64.0f, 64.0f);
    pieces.Edge(kFrameTopEdge, kTopEdge, 64.0f + left, top, w - 128.0f, 32.0f, across, 1.0f);
    pieces.Edge(kFrameLeftEdge, kSideEdge, left, 64.0f + top, 16.0f, h - 128.0f, 1.0f, down);
    if (cWindow* edge = pieces.Edge(kFrameBottomEdge, kTopEdge, 64.0f + left, bottom - 32.0f, w - 128.0f, 32.0f, across, 1.0f))
        FlipVertical(*edge);
    // The repeat count of -1 mirrors the side picture, so this edge needs no FlipHorizontal.
    pieces.Edge(kFrameRightEdge, kSideEdge, right - 16.0f, 64.0f + top, 16.0f, h - 128.0f, -1.0f, down);
    if (cWindow* corner = pieces.Window(kFrameTopRight, kCorner, right - 64.0f, top, 64.0f, 64.0f))
        FlipHorizontal(*corner);
    if (cWindow* corner = pieces.Window(kFrameBottomRight, kCorner, right - 64.0f, bottom - 64.0f, 64.0f, 64.0f)) {
        FlipHorizontal(*corner);
        FlipVertical(*corner);
    }
    if (cWindow* corner = pieces.Window(kFrameBottomLeft, kCorner, left, bottom - 64.0f, 64.0f, 64.0f))
        FlipVertical(*corner);

    // Centred by its 512-pixel width, the title overlaps the frame's top by 64 - 52 = 12 pixels.
    if (d.titleBar)
        pieces.Window(kFrameTitle, L"data/ui/border_title.png", -256.0f, top - 52.0f, 512.0f, 64.0f);
    if (d.closeButton)
        pieces.CloseButton(right - 74.0f, top - 54.0f);
    if (d.decorTopLeft)
        pieces.Window(kFrameDecorTopLeft, L"data/ui/border_decor_topleft.png", left - 86.0f, top - 62.0f, 256.0f, 256.0f);
    if (d.decorBottomRight)
        pieces.Window(kFrameDecorBottomRight, L"data/ui/border_decor_bottomRIGHT.png", right - 180.0f, bottom - 208.0f,
                      256.0f, 256.0f);
}

// Copies sizeof desc bytes, so data must point to a whole record; the layout asserts beside
// PopupWindowDesc let sPopupRecord be read this way. Null gives the default desc, with zero size
// and on_close -1.
PopupWindowDesc ReadPopupWindowDesc(const void* data)
{
    PopupWindowDesc desc;
    if (data)
        std::memcpy(&desc, data, sizeof desc);
    return desc;
}

void OnFrameCloseClick(iGUIComponent* button)
{
    if (!button)
        return;
    // The tag is read before anything is posted, so the button is no longer needed once handlers
    // run.
    const int onClose = button->GetEventTag();
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_UI_SOUND_CLOSE);
    queue.Post(onClose, nullptr, -1);
}
