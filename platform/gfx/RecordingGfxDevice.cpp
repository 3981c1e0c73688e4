/*
 * Keeps images in ordinary memory and turns device calls into text lines, state changes or pixel
 * changes. A render target id leads to a texture that holds its pixels, while the back buffer is
 * an image of its own; TargetImage resolves both. A draw copies the current target, state,
 * transforms and vertices into m_draws and leaves the pixels alone. The device calls lock one
 * recursive mutex, and helpers such as Record, RecordDraw and TargetImage take no lock themselves
 * but rely on the caller holding it.
 */
#include "platform/gfx/RecordingGfxDevice.h"

#include "platform/os/GameWindow.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdio>

namespace plat {
namespace {

bool Inside(const Rect& r, int width, int height)
{
    // Right and bottom are exclusive. In a 4x4 image (0,0,4,4) passes, while (2,2,2,4) fails
    // because it has no width.
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right
           && r.top < r.bottom;
}

const char* FilterName(TextureFilter filter)
{
    switch (filter) {
    case TextureFilter::Linear:
        return "Linear";
    case TextureFilter::Point:
        return "Point";
    default:
        return "None";
    }
}

} // namespace

std::string FormatArgb(uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", argb);
    return text;
}

std::string FormatRect(const Rect* rect)
{
    if (!rect)
        return "all";
    return "(" + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," + std::to_string(rect->right)
           + "," + std::to_string(rect->bottom) + ")";
}

RecordingGfxDevice::RecordingGfxDevice(const PresentParams& params, GameWindow* window)
    : GfxDevice(params)
    , m_window(window)
{
    ApplyToWindow(params);
    SetStrictResets(true);
    // Negative sizes become 0 first, since MakeImage casts to size_t and a negative number would
    // turn into a huge allocation.
    MakeImage(m_backBuffer, std::max(0, params.backBufferWidth), std::max(0, params.backBufferHeight), 0xFF000000u);
}

// The format is left as it was, so callers set it themselves. With pixels off the old store is
// dropped too; such an image reads as its blank colour and stays without a store even if pixels
// are turned on later.
void RecordingGfxDevice::MakeImage(Image& img, int width, int height, uint32_t blank) const
{
    img.width = width;
    img.height = height;
    img.blank = blank;
    if (m_pixelsKept)
        img.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), blank);
    else
        img.pixels.clear();
}

// Only the call lines and draws go. The present count, textures, targets and current state stay,
// so a test can clear between steps of one scene.
void RecordingGfxDevice::ClearRecord()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_draws.clear();
}

void RecordingGfxDevice::SetRenderTargetLimit(int maxWidth, int maxHeight)
{
    std::lock_guard lock(m_mutex);
    m_maxTargetWidth = maxWidth;
    m_maxTargetHeight = maxHeight;
}

bool RecordingGfxDevice::TextureExists(TextureId texture) const
{
    std::lock_guard lock(m_mutex);
    return m_textures.count(texture) != 0;
}

bool RecordingGfxDevice::RenderTargetExists(RenderTargetId target) const
{
    std::lock_guard lock(m_mutex);
    return target == kBackBuffer || m_targets.count(target) != 0;
}

// The const getters call this too, hence the const_cast to raise the count. The call itself is
// never refused.
void RecordingGfxDevice::NoteThread() const
{
    // Recorded all the same: the test that made the device asks for the count.
    if (!OnCreatingThread())
        const_cast<RecordingGfxDevice*>(this)->CountForeignThreadCall();
}

void RecordingGfxDevice::Record(std::string line)
{
    // Many callers record before they check their arguments, so a line shows that a call was made
    // and not that it succeeded. SetVertices, CreateTexture and the two destroy calls write theirs
    // only on success.
    m_calls.push_back(std::move(line));
}

// Null for an unknown id. The pointer leads into a std::map, so it survives the adding or erasing
// of other textures but not the erasing of its own.
RecordingGfxDevice::Image* RecordingGfxDevice::TargetImage(RenderTargetId target)
{
    if (target == kBackBuffer)
        return &m_backBuffer;
    auto t = m_targets.find(target);
    if (t == m_targets.end())
        return nullptr;
    auto img = m_textures.find(t->second.texture);
    return img == m_textures.end() ? nullptr : &img->second;
}

bool RecordingGfxDevice::GetRenderTargetDesc(RenderTargetId target, RenderTargetDesc& desc) const
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Image* img = const_cast<RecordingGfxDevice*>(this)->TargetImage(target);
    if (!img)
        return false;
    desc.width = img->width;
    desc.height = img->height;
    // The back buffer's format comes from the present parameters, with Unknown reported as
    // X8R8G8B8, because MakeImage does not set the one in m_backBuffer.
    desc.format = target == kBackBuffer ? (GetPresentParams().backBufferFormat == PixelFormat::Unknown
                                               ? PixelFormat::X8R8G8B8
                                               : GetPresentParams().backBufferFormat)
                                        : img->format;
    return true;
}

TextureId RecordingGfxDevice::GetRenderTargetTexture(RenderTargetId target) const
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    auto t = m_targets.find(target);
    return t == m_targets.end() ? 0 : t->second.texture;
}

bool RecordingGfxDevice::SetRenderTarget(RenderTargetId target)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("SetRenderTarget " + std::to_string(target));
    // An unknown id leaves the former target bound.
    if (!TargetImage(target))
        return false;
    m_current = target;
    return true;
}

RenderTargetId RecordingGfxDevice::GetRenderTarget() const
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    return m_current;
}

bool RecordingGfxDevice::DoClear(uint32_t argb)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("Clear " + FormatArgb(argb));
    Image* img = TargetImage(m_current);
    if (!img)
        return false;
    // Without a pixel store the clear still succeeds, but blank is not changed: ReadPixels goes on
    // giving the colour the image was made with, not argb.
    if (Stored(*img))
        std::fill(img->pixels.begin(), img->pixels.end(), argb);
    return true;
}

bool RecordingGfxDevice::DoColorFill(RenderTargetId target, const Rect* area, uint32_t argb)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("ColorFill " + std::to_string(target) + " " + FormatRect(area) + " " + FormatArgb(argb));
    Image* img = TargetImage(target);
    if (!img)
        return false;
    Rect r = area ? *area : Rect{0, 0, img->width, img->height};
    // A rectangle that sticks out is refused, not clipped. A null area covers the whole image.
    if (!Inside(r, img->width, img->height))
        return false;
    // Rows lie one after another without padding: in an image 10 wide, row 3 from left 2 starts at
    // index 32.
    for (int y = r.top; y < r.bottom && Stored(*img); ++y)
        std::fill_n(img->pixels.begin() + static_cast<ptrdiff_t>(y) * img->width + r.left, r.Width(), argb);
    return true;
}

bool RecordingGfxDevice::DoStretchRect(RenderTargetId src, const Rect* srcRect, RenderTargetId dst, const Rect* dstRect,
                                       TextureFilter filter)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("StretchRect " + std::to_string(src) + " " + FormatRect(srcRect) + " -> " + std::to_string(dst) + " "
           + FormatRect(dstRect) + " " + FilterName(filter));
    Image* s = TargetImage(src);
    Image* d = TargetImage(dst);
    // The loop below reads the source while it writes the destination, so the two must be
    // different images.
    if (!s || !d || s == d)
        return false;
    Rect sr = srcRect ? *srcRect : Rect{0, 0, s->width, s->height};
    Rect dr = dstRect ? *dstRect : Rect{0, 0, d->width, d->height};
    if (!Inside(sr, s->width, s->height) || !Inside(dr, d->width, d->height))
        return false;
    for (int y = dr.top; y < dr.bottom && Stored(*d); ++y) {
        // Takes the source row under the centre of the destination row. Shrinking 4 rows to 2
        // gives 1*4/4 = 1 and 3*4/4 = 3; stretching 2 to 4 gives rows 0, 0, 1, 1. The result stays
        // below the source height, and 64 bits keep the product from overflowing. The columns work
        // the same way. The filter changes only the call line.
        int sy = sr.top + static_cast<int>((static_cast<int64_t>(y - dr.top) * 2 + 1) * sr.Height() / (2 * dr.Height()));
        for (int x = dr.left; x < dr.right; ++x) {
            int sx = sr.left
                     + static_cast<int>((static_cast<int64_t>(x - dr.left) * 2 + 1) * sr.Width() / (2 * dr.Width()));
            d->pixels[static_cast<size_t>(y) * d->width + x]
                = s->pixels.empty() ? s->blank : s->pixels[static_cast<size_t>(sy) * s->width + sx];
        }
    }
    return true;
}

bool RecordingGfxDevice::ReadPixels(RenderTargetId target, const Rect& area, std::vector<uint32_t>& argb)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Image* img = TargetImage(target);
    // On failure argb is left untouched.
    if (!img || !Inside(area, img->width, img->height))
        return false;
    argb.resize(static_cast<size_t>(area.Width()) * area.Height());
    // Tests for an empty store and not Stored(), so an image filled before pixels were turned off
    // still reads back its old contents.
    if (img->pixels.empty()) {
        std::fill(argb.begin(), argb.end(), img->blank);
        return true;
    }
    // The output is packed: its row length is the area's width, not the image's.
    for (int y = area.top; y < area.bottom; ++y)
        std::copy_n(img->pixels.begin() + static_cast<ptrdiff_t>(y) * img->width + area.left, area.Width(),
                    argb.begin() + static_cast<ptrdiff_t>(y - area.top) * area.Width());
    return true;
}

TextureId RecordingGfxDevice::DoCreateTexture(int width, int height, PixelFormat format)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    // Refused before an id is taken, and without a call line.
    if (width < 1 || height < 1)
        return 0;
    TextureId id = NewObjectId();
    Image& img = m_textures[id];
    img.format = format;
    // A texture starts as transparent black, unlike a render target, which starts opaque.
    MakeImage(img, width, height, 0u);
    Record("CreateTexture " + std::to_string(width) + "x" + std::to_string(height) + " -> " + std::to_string(id));
    return id;
}

bool RecordingGfxDevice::DoUpdateTexture(TextureId texture, const Rect& area, const void* pixels, int pitch,
                                         PixelLayout layout)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    auto it = m_textures.find(texture);
    // The pitch is in bytes and may be larger than a row, for padded sources, but must be a
    // multiple of 4.
    if (it == m_textures.end() || !pixels || pitch < area.Width() * 4 || pitch % 4 != 0)
        return false;
    Image& img = it->second;
    if (!Inside(area, img.width, img.height))
        return false;
    // Comes after the checks, so a bad update fails whether or not pixels are kept.
    if (!Stored(img))
        return true;
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    if (layout == PixelLayout::BGRA && std::endian::native == std::endian::little) {
        // B, G, R, A in memory is 0xAARRGGBB already: whole rows at once (a video's picture
        // every frame costs a copy, as on a real device).
        for (int y = 0; y < area.Height(); ++y)
            std::memcpy(&img.pixels[static_cast<size_t>(area.top + y) * img.width + area.left],
                        bytes + static_cast<size_t>(y) * pitch, static_cast<size_t>(area.Width()) * 4);
        return true;
    }
    for (int y = 0; y < area.Height(); ++y) {
        const unsigned char* row = bytes + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < area.Width(); ++x) {
            const unsigned char* p = row + x * 4;
            // Used for the other layout or a big-endian machine. Bytes 10 20 30 FF with red first
            // become 0xFF102030; in BGRA order the same colour arrives as 30 20 10 FF.
            uint32_t b = layout == PixelLayout::BGRA ? p[0] : p[2];
            uint32_t r = layout == PixelLayout::BGRA ? p[2] : p[0];
            uint32_t argb = (uint32_t(p[3]) << 24) | (r << 16) | (uint32_t(p[1]) << 8) | b;
            img.pixels[static_cast<size_t>(area.top + y) * img.width + area.left + x] = argb;
        }
    }
    return true;
}

void RecordingGfxDevice::DoDestroyTexture(TextureId texture)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    // Erasing a target's texture here would leave the target without an image. The request is
    // ignored without a call line; DoDestroyRenderTarget removes both together.
    for (const auto& t : m_targets)
        if (t.second.texture == texture)
            return; // owned by its render target
    if (m_textures.erase(texture))
        Record("DestroyTexture " + std::to_string(texture));
}

bool RecordingGfxDevice::GetTextureSize(TextureId texture, int& width, int& height) const
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    auto it = m_textures.find(texture);
    if (it == m_textures.end())
        return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

void RecordingGfxDevice::SetTransform(TransformType type, const Matrix& m)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    // The enum value is the index into three slots, which RecordDraw reads as 0 world, 1 view and
    // 2 projection. Changing the enum's order means changing it there too.
    m_transforms[static_cast<int>(type)] = m;
}

const Matrix& RecordingGfxDevice::GetTransform(TransformType type) const
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    // This refers to the live slot: a later SetTransform of the same type shows through it, so
    // copy the matrix to keep it. GetDrawState works the same way.
    return m_transforms[static_cast<int>(type)];
}

void RecordingGfxDevice::SetDrawState(const DrawState& state)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    m_state = state;
}

const DrawState& RecordingGfxDevice::GetDrawState() const
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    return m_state;
}

bool RecordingGfxDevice::DoSetVertices(const Vertex* vertices, uint32_t count)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    // Null with a count of 0 is accepted and empties the buffer. A refused call keeps the earlier
    // vertices.
    if (!vertices && count > 0)
        return false;
    m_vertices.assign(vertices, vertices + count);
    Record("SetVertices " + std::to_string(count));
    return true;
}

// Copies everything, so later state or vertex changes do not alter a recorded draw. The caller
// must have checked that count vertices can be read.
void RecordingGfxDevice::RecordDraw(const Vertex* vertices, uint32_t count, bool user)
{
    RecordedDraw d;
    d.target = m_current;
    d.state = m_state;
    d.world = m_transforms[0];
    d.view = m_transforms[1];
    d.projection = m_transforms[2];
    d.vertices.assign(vertices, vertices + count);
    d.user = user;
    if (const Rect* clip = GetDrawClip()) {
        d.clipped = true;
        d.clip = *clip;
    }
    m_draws.push_back(std::move(d));
}

bool RecordingGfxDevice::DoDrawTriangles(uint32_t firstVertex, uint32_t triangleCount)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("DrawTriangles " + std::to_string(firstVertex) + " " + std::to_string(triangleCount));
    // Summed in 64 bits: 1431655766 triangles need 4294967298 vertices, which would wrap to 2 in
    // 32 bits and pass the check.
    uint64_t end = uint64_t(firstVertex) + uint64_t(triangleCount) * 3;
    if (triangleCount == 0 || end > m_vertices.size())
        return false;
    RecordDraw(m_vertices.data() + firstVertex, triangleCount * 3, false);
    return true;
}

bool RecordingGfxDevice::DoDrawUserTriangles(const Vertex* vertices, uint32_t triangleCount)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("DrawUserTriangles " + std::to_string(triangleCount));
    if (!vertices || triangleCount == 0)
        return false;
    // Reads three vertices per triangle straight from the caller's memory; the buffer set by
    // SetVertices is neither used nor changed.
    RecordDraw(vertices, triangleCount * 3, true);
    return true;
}

bool RecordingGfxDevice::BeginScene()
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("BeginScene");
    return true;
}

bool RecordingGfxDevice::EndScene()
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("EndScene");
    return true;
}

bool RecordingGfxDevice::DoPresent()
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("Present");
    ++m_presents;
    return true;
}

void RecordingGfxDevice::ApplyToWindow(const PresentParams& params)
{
    if (!m_window)
        return;
    // Full screen is applied each time, so a new size or refresh rate reaches the window. Leaving
    // it is asked for only when the window is in it, which spares a windowed one a needless
    // switch.
    if (!params.windowed)
        m_window->SetFullscreen(true, params.backBufferWidth, params.backBufferHeight, params.refreshRate);
    else if (m_window->IsFullscreen())
        m_window->SetFullscreen(false, 0, 0, 0);
}

bool RecordingGfxDevice::DoReset(const PresentParams& params)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    Record("Reset " + std::to_string(params.backBufferWidth) + "x" + std::to_string(params.backBufferHeight) + " "
           + (params.windowed ? "windowed" : "fullscreen"));
    // Refused before anything changes: back buffer, bound target and window stay as they were.
    if (params.backBufferWidth < 1 || params.backBufferHeight < 1)
        return false;
    // The old picture is lost even at an unchanged size, and drawing returns to the back buffer.
    // Textures and other targets are not touched here.
    MakeImage(m_backBuffer, params.backBufferWidth, params.backBufferHeight, 0xFF000000u);
    m_current = kBackBuffer;
    ApplyToWindow(params);
    return true;
}

RenderTargetId RecordingGfxDevice::DoCreateRenderTarget(int width, int height, PixelFormat format)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width > m_maxTargetWidth || height > m_maxTargetHeight) {
        Record("CreateRenderTarget " + size + " failed");
        return 0;
    }
    RenderTargetId id = NewObjectId();
    // A target takes two ids, its own and its texture's. The call line shows the first;
    // GetRenderTargetTexture gives the second.
    TextureId tex = NewObjectId();
    Image& img = m_textures[tex];
    img.format = format;
    MakeImage(img, width, height, 0xFF000000u); // opaque black
    m_targets[id].texture = tex;
    Record("CreateRenderTarget " + size + " -> " + std::to_string(id));
    return id;
}

bool RecordingGfxDevice::DoDestroyRenderTarget(RenderTargetId target)
{
    std::lock_guard lock(m_mutex);
    NoteThread();
    auto it = m_targets.find(target);
    if (it == m_targets.end())
        return false;
    m_textures.erase(it->second.texture);
    m_targets.erase(it);
    // Falls back to the back buffer so that m_current does not name a target that is gone.
    if (m_current == target)
        m_current = kBackBuffer;
    Record("DestroyRenderTarget " + std::to_string(target));
    return true;
}

} // namespace plat
