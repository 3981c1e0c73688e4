#pragma once
#include "Engine/dev/gfx/cTexture.h"
#include "platform/gfx/GfxTypes.h"

// A render target that can also be drawn as a picture: the off-screen frame and the
// transition target. It lives in device memory that a device loss takes away, so it is freed
// on loss and made again (cleared to opaque black) after the reset. As a cTexture it can be put
// on a window like any picture.
class cRenderTargetTexture : public cTexture {
public:
    cRenderTargetTexture() = default;
    ~cRenderTargetTexture() override;

    // Frees the current target first; false for an empty size or when the device refuses.
    // The multisample values are kept for a re-creation; targets are never multisampled.
    bool Create(int width, int height, plat::PixelFormat format, int multisampleType = 0,
                int multisampleQuality = 0);
    bool IsCreated() const { return m_target != 0; }
    // The target to draw into or copy from (0 when not created).
    plat::RenderTargetId GetSurface() const { return m_target; }
    // The same pixels as a texture (0 when not created).
    plat::TextureId GetTexture() const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    plat::PixelFormat GetFormat() const { return m_format; }

    void OnLostDevice() override;
    void Release() override;
    void OnResetDevice() override;

private:
    plat::RenderTargetId m_target = 0;
    int m_width = 0;
    int m_height = 0;
    plat::PixelFormat m_format = plat::PixelFormat::Unknown;
    int m_multisampleType = 0;
    int m_multisampleQuality = 0;
};
