/*
 * Keeps a device texture together with a copy of its pixels in memory, and answers questions about
 * size, colour and transparency from that copy instead of the device. Loading has two halves:
 * DecodePicture turns a file into pixels without touching the object, and LoadDecoded hands them
 * to the device and takes them over. Loading, creating and adopting first drop the old texture
 * through FreeTexture, which also resets what was known about it. The opaque, visible and uniform
 * fields describe the current pixels, so whatever changes pixels has to bring them up to date. An
 * adopted texture belongs to someone else: it is not destroyed here and has no copy until Fill
 * makes one.
 */
#include "Engine/dev/gfx/cTexture.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gfx/textureDecodeWatch.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kSource = "cTexture";

// Report sites.
enum : int {
    kLineLoadFailed = 96,
    kLineNoDevice = 104,
    kLineCreateFailed = 117,
    kLineUploadFailed = 125,
    kLineNotAtlas = 142,
    kLineFillEmpty = 205,
    kLineFillUpload = 227,
    kLineAlphaEmpty = 268,
    kLineUpdateFailed = 301,
};

std::atomic<TextureDecodeObserver> g_decodeObserver {nullptr};

plat::GfxDevice* Device()
{
    return resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
}

bool Opaque(plat::PixelFormat format)
{
    // These two formats store no alpha, so whatever alpha the source pixels had cannot show.
    return format == plat::PixelFormat::X8R8G8B8 || format == plat::PixelFormat::R5G6B5;
}

bool AllOpaque(const plat::CpuImage& image)
{
    if (image.Empty())
        return false;
    const uint8_t* p = image.pixels.data();
    const size_t n = image.pixels.size();
    uint8_t all = 0xFF;
    // Alpha is the fourth byte of each BGRA pixel. The AND stays 0xFF only if every alpha is 0xFF;
    // a single 0xFE already changes it.
    for (size_t i = 3; i < n; i += 4)
        all &= p[i];
    return all == 0xFF;
}

void MakeOpaque(plat::CpuImage& image)
{
    // Needed for formats without alpha, so that the copy in memory gives the same answers as the
    // picture on screen.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
}

uint8_t ChannelByte(float value)
{
    // Values above 1 are taken as 0..255, with a little slack for rounding noise around 1. So 255
    // becomes 1 and then byte 255, 0.5 becomes 127, and 510 is clamped to 255.
    if (value > 1.00001f)
        value /= 255.0f;
    value = std::clamp(value, 0.0f, 1.0f);
    return static_cast<uint8_t>(static_cast<int>(value * 255.0f));
}

} // namespace

cTexture* resourceManager::CreateTexture()
{
    return Create<cTexture>();
}

cTexture::~cTexture()
{
    FreeTexture();
}

bool cTexture::Load(const wchar_t* path, plat::PixelFormat format, bool keepName)
{
    // A null path counts as done and leaves the present texture and name untouched.
    if (!path)
        return true;
    return LoadDecoded(path, format, keepName, DecodePicture(path, format));
}

void SetTextureDecodeObserver(TextureDecodeObserver observer)
{
    g_decodeObserver.store(observer);
}

sDecodedPicture cTexture::DecodePicture(const wchar_t* path, plat::PixelFormat format)
{
    sDecodedPicture picture;
    if (!path)
        return picture;
    // Read once, so that an observer set during the decode is not called with a start time that
    // was not taken. The clock is not asked without an observer, and a picture that fails to
    // decode is not reported to it.
    const TextureDecodeObserver observer = g_decodeObserver.load(std::memory_order_relaxed);
    const auto start = observer ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    plat::ImageResult& decoded = picture.decoded;
    std::optional<std::string> resolved = plat::ResolveDataPath(getLocalizedPath(path));
    if (resolved)
        decoded = plat::DecodeImageFile(*resolved);
    // What the decoder refuses as a missing file (a FIFO, a folder, a file over a picture's
    // bound) is said as a missing one is.
    if (!resolved || decoded.error == plat::ImageError::FileNotFound)
        decoded = plat::ImageResult::Fail(plat::ImageFormat::Unknown, plat::ImageError::FileNotFound, "no such file");
    if (!decoded.Ok())
        return picture;
    // Done before the resize, so that the filter works on alpha 255 throughout.
    if (Opaque(format))
        MakeOpaque(decoded.image);
    // The picture's own size is noted before the resize: a 100 x 60 picture becomes a 128 x 64
    // texture but keeps 100 x 60 here.
    picture.imageWidth = decoded.image.width;
    picture.imageHeight = decoded.image.height;
    // The picture fills its texture (filtered once, here), as the game's windows and hit tests
    // expect.
    const int width = plat::NextPowerOfTwo(picture.imageWidth);
    const int height = plat::NextPowerOfTwo(picture.imageHeight);
    if (width != picture.imageWidth || height != picture.imageHeight)
        decoded.image = plat::ResizeImage(decoded.image, width, height);
    if (observer)
        observer(path, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return picture;
}

bool cTexture::LoadDecoded(const wchar_t* path, plat::PixelFormat format, bool keepName, sDecodedPicture picture)
{
    if (!path)
        return true;
    // The old texture goes before the outcome is known, so a failed load leaves the object empty
    // rather than with its former picture.
    FreeTexture();
    if (!keepName)
        SetName(path);
    m_format = format;

    plat::ImageResult& decoded = picture.decoded;
    bool loaded = false;
    if (!decoded.Ok()) {
        const cLogger::cBlock block(GetLogger());
        ReportErrorLine(kSource, kLineLoadFailed);
        GetLogger().LogText("Texture not loaded", (plat::WideToUtf8(path) + " (" + decoded.message + ")").c_str());
    } else {
        plat::GfxDevice* device = Device();
        plat::CpuImage& pixels = decoded.image;
        const int width = pixels.width;
        const int height = pixels.height;
        const void* bgra = pixels.pixels.data();
        plat::TextureId texture = 0;
        if (!device) {
            ReportErrorLine(kSource, kLineNoDevice);
        } else if (!(texture = device->CreateTextureWithPixels(width, height, format, bgra, pixels.Pitch(),
                                                               plat::PixelLayout::BGRA))) {
            // Made in one go; on failure the two steps again, to tell which of them failed.
            texture = device->CreateTexture(width, height, format);
            if (!texture) {
                ReportErrorLine(kSource, kLineCreateFailed);
            } else if (!device->UpdateTexture(texture, {0, 0, width, height}, bgra, pixels.Pitch(),
                                              plat::PixelLayout::BGRA)) {
                ReportErrorLine(kSource, kLineUploadFailed);
                // The id is not yet in m_texture, so FreeTexture could not find it later; it has
                // to be destroyed here.
                device->DestroyTexture(texture);
                texture = 0;
            }
        }
        if (texture) {
            m_texture = texture;
            m_ownsTexture = true;
            m_desc = {width, height, format};
            // Moved only after the upload, because bgra points into these pixels.
            m_pixels = std::move(pixels);
            // Judged by the pixels, not the format: a picture in a format with alpha whose alphas
            // are all 255 counts as opaque as well, and can be drawn without blending.
            m_opaque = AllOpaque(m_pixels);
            m_visible = m_opaque ? plat::Rect {0, 0, width, height} : plat::VisibleBounds(m_pixels);
            m_imageWidth = picture.imageWidth;
            m_imageHeight = picture.imageHeight;
            loaded = true;
        }
    }
    // A picture that did not load cannot be found by its name.
    if (!loaded && !keepName)
        ClearName();
    // True after a failed load too. The failure shows in the reports and in m_texture, which is
    // then 0.
    return true;
}

cMultiTexture* cTexture::AsMultiTexture()
{
    ReportErrorLine(kSource, kLineNotAtlas);
    return nullptr;
}

bool cTexture::Create(int width, int height, plat::PixelFormat format)
{
    FreeTexture();
    m_format = format;
    plat::GfxDevice* device = Device();
    // The former texture is already gone at this point, so a refused size leaves the object empty.
    if (!device || width < 1 || height < 1 || !plat::ImageSizeAllowed(width, height))
        return false;
    plat::TextureId texture = device->CreateTexture(width, height, format);
    if (!texture)
        return false;
    m_texture = texture;
    m_ownsTexture = true;
    m_desc = {width, height, format};
    m_pixels = plat::CpuImage::Make(width, height);
    if (Opaque(format))
        MakeOpaque(m_pixels);
    m_opaque = Opaque(format);
    // The whole area counts as visible although the new pixels may be transparent, so no part of
    // the texture is left out once it has been written to.
    m_visible = {0, 0, width, height};
    m_imageWidth = width;
    m_imageHeight = height;
    // Records that the texture holds one colour, black with or without alpha by format, so a first
    // Fill with that same colour returns without an upload.
    m_uniform = true;
    m_uniformArgb = m_opaque ? 0xFF000000u : 0u;
    return true;
}

bool cTexture::UpdatePixels(const plat::Rect& area, const void* bgra, int pitch)
{
    plat::GfxDevice* device = Device();
    // The area must lie wholly inside the texture and may not be empty; a row of 10 pixels needs a
    // pitch of at least 40 bytes.
    if (!m_texture || !device || !bgra || area.left < 0 || area.top < 0 || area.right > m_desc.width ||
        area.bottom > m_desc.height || area.Width() <= 0 || area.Height() <= 0 || pitch < area.Width() * 4) {
        ReportErrorLine(kSource, kLineUpdateFailed);
        return false;
    }
    if (!device->UpdateTexture(m_texture, area, bgra, pitch, plat::PixelLayout::BGRA)) {
        ReportErrorLine(kSource, kLineUpdateFailed);
        return false;
    }
    // The new pixels are not examined. Opaque by format alone and visible everywhere are the
    // answers that hold whatever was written.
    m_opaque = Opaque(m_format);
    m_visible = {0, 0, m_desc.width, m_desc.height};
    m_uniform = false;
    // The CPU copy covers the whole texture except for one adopted from a render target.
    const int right = std::min(area.right, m_pixels.width);
    const int bottom = std::min(area.bottom, m_pixels.height);
    const bool opaque = Opaque(m_format);
    for (int y = area.top; y < bottom; ++y) {
        if (right <= area.left)
            break;
        // The source starts at the area's own top left corner, so its rows are counted from
        // area.top while the copy's rows are counted from the texture's top.
        const uint8_t* src = static_cast<const uint8_t*>(bgra) + static_cast<size_t>(y - area.top) * pitch;
        uint8_t* dst = m_pixels.Row(y) + static_cast<size_t>(area.left) * 4;
        std::memcpy(dst, src, static_cast<size_t>(right - area.left) * 4);
        if (opaque)
            for (int x = 0; x < right - area.left; ++x)
                dst[x * 4 + 3] = 255;
    }
    return true;
}

bool cTexture::SetName(const wchar_t* name)
{
    if (!name)
        return false;
    // The folded form is kept beside the name and must change with it. A null name is refused
    // above and leaves the old one in place.
    m_name = name;
    m_foldedName = FoldKeyCase(m_name);
    m_hasName = true;
    return true;
}

void cTexture::ClearName()
{
    m_name.clear();
    m_foldedName.clear();
    m_hasName = false;
}

const sSurfaceDesc* cTexture::GetLevelDesc(int /*level*/)
{
    // One level only; the description is kept up to date whenever the texture changes.
    return &m_desc;
}

Vec2 cTexture::GetSize()
{
    const sSurfaceDesc* desc = GetLevelDesc(0);
    return {static_cast<float>(desc->width), static_cast<float>(desc->height)};
}

Vec2 cTexture::GetWorldSize()
{
    // The shared null texture stands for no picture and gets a fixed small size instead of one
    // worked out from its texels.
    if (this == &GetNullTexture())
        return {0.1f, 0.1f};
    Vec2 size = GetSize();
    return textureWorldSize(size.x, size.y);
}

Vec2 textureWorldSize(const cTexture* texture)
{
    if (!texture || texture == &GetNullTexture())
        return {0.1f, 0.1f};
    return const_cast<cTexture*>(texture)->GetWorldSize();
}

// The arguments run alpha, blue, green, red, while the packed value is ARGB. A colour the texture
// already holds throughout costs no upload.
void cTexture::Fill(float alpha, float blue, float green, float red)
{
    plat::GfxDevice* device = Device();
    if (!m_texture || !device) {
        ReportErrorLine(kSource, kLineFillEmpty);
        return;
    }
    const uint32_t argb = (uint32_t(ChannelByte(alpha)) << 24) | (uint32_t(ChannelByte(red)) << 16) |
                          (uint32_t(ChannelByte(green)) << 8) | uint32_t(ChannelByte(blue));
    // The colour as the format keeps it: 0x80112233 becomes 0xFF112233 without alpha. Comparing
    // this form stops a differing alpha from causing an upload that would change nothing.
    const uint32_t stored = Opaque(m_format) ? argb | 0xFF000000u : argb;
    if (m_uniform && m_uniformArgb == stored)
        return;
    // A texture adopted from a render target gets a CPU copy here.
    if (m_pixels.width != m_desc.width || m_pixels.height != m_desc.height)
        m_pixels = plat::CpuImage::Make(m_desc.width, m_desc.height);
    m_pixels.Fill(argb);
    if (Opaque(m_format))
        MakeOpaque(m_pixels);
    // A render target's texture changes behind our back.
    m_opaque = m_ownsTexture && (Opaque(m_format) || (argb >> 24) == 0xFF);
    m_visible = {0, 0, m_desc.width, m_desc.height};
    const bool uploaded = device->UpdateTexture(m_texture, {0, 0, m_desc.width, m_desc.height}, m_pixels.pixels.data(),
                                                m_pixels.Pitch(), plat::PixelLayout::BGRA);
    // After a failed upload this stays false, so the next Fill with the same colour tries again.
    // It is false for an adopted texture too, whose content can change elsewhere.
    m_uniform = uploaded && m_ownsTexture;
    m_uniformArgb = stored;
    if (!uploaded)
        ReportErrorLine(kSource, kLineFillUpload);
}

uint32_t cTexture::TexelArgb(int x, int y) const
{
    return m_pixels.GetArgb(x, y);
}

Vec3 cTexture::GetPixelColour(float u, float v) const
{
    // White is the answer for no texture and for points outside the picture.
    if (!m_texture || u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
        return {1.0f, 1.0f, 1.0f};
    // Scaling by width - 1 keeps u = 1 inside: at width 64 it gives texel 63, and u = 0.5 gives
    // 31.
    const int x = static_cast<int>(u * static_cast<float>(m_desc.width - 1));
    const int y = static_cast<int>(v * static_cast<float>(m_desc.height - 1));
    const uint32_t argb = TexelArgb(x, y);
    // The lowest byte is blue, so the result holds blue, green, red in x, y, z.
    return {static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 16) & 0xFF) / 255.0f};
}

float cTexture::GetPixelAlpha(int x, int y) const
{
    if (!m_texture) {
        ReportErrorLine(kSource, kLineAlphaEmpty);
        return 1.0f;
    }
    // Outside the texture counts as fully opaque, the opposite of what IsTransparentAt says.
    if (x < 0 || y < 0 || x >= m_desc.width || y >= m_desc.height)
        return 1.0f;
    return static_cast<float>(TexelArgb(x, y) >> 24) / 255.0f;
}

float cTexture::GetAlphaAt(float u, float v) const
{
    return GetPixelAlpha(static_cast<int>(u * static_cast<float>(m_desc.width - 1)),
                         static_cast<int>(v * static_cast<float>(m_desc.height - 1)));
}

bool cTexture::IsTransparentAt(float u, float v, float threshold) const
{
    // Points outside must be caught here, because GetPixelAlpha would call them opaque.
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
        return true;
    // The threshold itself counts as transparent: with 0, texels of alpha 0 still pass.
    return GetAlphaAt(u, v) <= threshold;
}

void cTexture::AdoptTexture(plat::TextureId texture, int width, int height, plat::PixelFormat format)
{
    FreeTexture();
    m_texture = texture;
    // FreeTexture will forget this id without destroying it; that is left to the owner.
    m_ownsTexture = false;
    // Others can draw into the texture at any time, so it is not taken for opaque whatever its
    // format.
    m_opaque = false;
    m_visible = {0, 0, width, height};
    m_format = format;
    m_desc = {width, height, format};
    m_imageWidth = width;
    m_imageHeight = height;
}

// Can be called repeatedly, since the id is 0 after the first time. The name, m_format and m_desc
// stay, so GetSize still gives the last size of a freed texture.
void cTexture::FreeTexture()
{
    if (m_texture && m_ownsTexture)
        if (plat::GfxDevice* device = Device())
            device->DestroyTexture(m_texture);
    m_texture = 0;
    m_ownsTexture = true;
    m_pixels = plat::CpuImage{};
    m_opaque = false;
    m_visible = {};
    m_uniform = false;
    m_imageWidth = 0;
    m_imageHeight = 0;
}

void cTexture::Release()
{
    // Unlike a reload, which frees the texture but may keep the name, this gives up both.
    FreeTexture();
    ClearName();
}
