#pragma once
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/gfx/iResource.h"
#include "platform/gfx/CpuImage.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/ImageResult.h"

#include <string>

class cMultiTexture;

// A picture read from its file and made ready for a texture (sides raised to powers of two,
// opaque for the opaque formats), or why it could not be read.
struct sDecodedPicture {
    plat::ImageResult decoded;
    int imageWidth = 0;
    int imageHeight = 0;
};

// What the device says about a texture's top level.
struct sSurfaceDesc {
    int width = 0;
    int height = 0;
    plat::PixelFormat format = plat::PixelFormat::Unknown;
};

// One picture on the device, known by the path it was loaded from.
//
// Sizes: the texture is the picture's size with each side raised to the next power of two,
// and that is the size GetSize and GetWorldSize report. The picture is scaled once, at load,
// to fill the whole texture, so texture coordinates 0..1 show the whole picture at whatever
// size a window gives it. Rectangles measured in the file's pixels (atlas frames) are
// therefore divided by the file's size (GetImageWidth, GetImageHeight), not the texture's.
//
// A CPU copy of the texture's pixels is kept for hit tests and masks.
class cTexture : public iResource {
public:
    cTexture() = default;
    ~cTexture() override;
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    // A PNG, JPG or DDS file. Always true (a null path changes nothing): a picture that cannot
    // be read leaves the texture empty, reported in the log, and unless keepName also without
    // a name, so it cannot be found.
    virtual bool Load(const wchar_t* path, plat::PixelFormat format, bool keepName);
    // The file work of Load, which touches neither the device nor the log, so any thread may
    // do it; LoadDecoded then does the rest on the device's thread. Together they are Load.
    static sDecodedPicture DecodePicture(const wchar_t* path, plat::PixelFormat format);
    bool LoadDecoded(const wchar_t* path, plat::PixelFormat format, bool keepName, sDecodedPicture picture);
    // Null with an error report; atlases answer themselves.
    virtual cMultiTexture* AsMultiTexture();

    // An empty texture of exactly this size, transparent black (video frames are written into
    // it). The name stays. False when the device refuses.
    bool Create(int width, int height, plat::PixelFormat format);
    // Writes B, G, R, A rows (pitch bytes apart) into a part of the texture and of its CPU copy.
    bool UpdatePixels(const plat::Rect& area, const void* bgra, int pitch);

    // Replaces the name with a copy; false for null.
    bool SetName(const wchar_t* name);
    // Null when the texture has no name.
    const wchar_t* GetName() const { return m_hasName ? m_name.c_str() : nullptr; }
    // Compares with a name already folded by FoldKeyCase.
    bool HasFoldedName(const std::wstring& folded) const { return m_hasName && m_foldedName == folded; }

    // 0 while nothing is loaded.
    plat::TextureId GetD3DTexture() const { return m_texture; }
    plat::PixelFormat GetFormat() const { return m_format; }
    // The stored description, refreshed from the texture when there is one.
    const sSurfaceDesc* GetLevelDesc(int level = 0);
    // Pixels of the top level; the last size stored when there is no texture (0 x 0 for one
    // that never held a picture).
    Vec2 GetSize();
    // The size in world units; the null texture is 0.1 x 0.1.
    Vec2 GetWorldSize();
    // The size of the picture in its file, before it was scaled to the texture (0 without a
    // texture; the texture's size for one made by Create).
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    // The CPU copy of the texture's pixels (empty without a texture).
    const plat::CpuImage& GetPixels() const { return m_pixels; }
    // Every texel is fully opaque: decided when the picture is loaded (or filled), and given up
    // by any later update. Drawn unfaded in normal blending, such a texture needs no blending.
    bool IsOpaque() const { return m_opaque; }
    // Texels outside this rectangle are fully transparent: known for a loaded picture, the whole
    // texture otherwise (and after any update); empty when no texel shows.
    const plat::Rect& GetVisibleTexels() const { return m_visible; }

    // One colour over the whole texture. Arguments above 1 are taken as 0..255.
    void Fill(float alpha, float blue, float green, float red);
    // Blue, green and red (in that order) of the texel at (u, v), each 0..1; white when u or v
    // lies outside 0..1 or there is no texture.
    Vec3 GetPixelColour(float u, float v) const;
    // Alpha 0..1 of a texel; 1 outside the texture or without one.
    float GetPixelAlpha(int x, int y) const;
    float GetAlphaAt(float u, float v) const;
    // True outside 0..1, else when the alpha there is at most the threshold.
    bool IsTransparentAt(float u, float v, float threshold) const;

    void OnLostDevice() override {}
    void Release() override;
    void OnResetDevice() override {}

protected:
    // Frees the device texture and the CPU copy.
    void FreeTexture();
    void ClearName();
    // A texture made elsewhere (a render target's), not owned.
    void AdoptTexture(plat::TextureId texture, int width, int height, plat::PixelFormat format);

    plat::TextureId m_texture = 0;
    bool m_ownsTexture = true;
    plat::PixelFormat m_format = plat::PixelFormat::A8R8G8B8;
    sSurfaceDesc m_desc;

private:
    uint32_t TexelArgb(int x, int y) const;

    std::wstring m_name;
    std::wstring m_foldedName;
    bool m_hasName = false;
    plat::CpuImage m_pixels;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_opaque = false;
    plat::Rect m_visible;
    // Every texel, on the device and in the CPU copy, holds m_uniformArgb: filling it with that
    // colour again (a new video's texture is cleared twice) costs nothing. Never set for a
    // render target's texture, which changes behind our back.
    bool m_uniform = false;
    uint32_t m_uniformArgb = 0;
};
