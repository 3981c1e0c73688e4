/*
 * Keeps one render target of the device and presents its pixels as this object's own texture.
 * Create notes the size and format before it asks the device, and Release frees the target but
 * leaves those values, so OnResetDevice can rebuild what OnLostDevice freed. The ids held here are
 * valid only until the next Release.
 */
#include "Engine/dev/gfx/cRenderTargetTexture.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/GfxDevice.h"

namespace {

constexpr const char* kSource = "cRenderTargetTexture";

// Null once the resource manager is gone, so an object destroyed after it skips the device calls.
plat::GfxDevice* Device()
{
    return resourceManager::Exists() ? resourceManager::Instance().GetDevice() : nullptr;
}

} // namespace

cRenderTargetTexture::~cRenderTargetTexture()
{
    Release();
}

bool cRenderTargetTexture::Create(int width, int height, plat::PixelFormat format, int multisampleType,
                                  int multisampleQuality)
{
    Release();
    if (width < 1 || height < 1)
        return false;
    // Noted before the device is asked, so a target it refuses now is tried again at the next
    // reset.
    m_width = width;
    m_height = height;
    m_format = format;
    m_multisampleType = multisampleType;
    m_multisampleQuality = multisampleQuality;
    plat::GfxDevice* device = Device();
    plat::RenderTargetId target = device ? device->CreateRenderTarget(width, height, format) : 0;
    if (target == 0) {
        const cLogger::cBlock block(GetLogger());
        GetLogger().Log("cRenderTargetTexture - FAILED/UNSPECIFIED REASON");
        ReportErrorLine(kSource, 52);
        return false;
    }
    m_target = target;
    AdoptTexture(device->GetRenderTargetTexture(target), width, height, format);
    if (!device->ColorFill(target, nullptr, 0xFF000000u))
        ReportErrorLine(kSource, 58);
    return true;
}

plat::TextureId cRenderTargetTexture::GetTexture() const
{
    plat::GfxDevice* device = Device();
    return device && m_target ? device->GetRenderTargetTexture(m_target) : 0;
}

void cRenderTargetTexture::OnLostDevice()
{
    Release();
}

void cRenderTargetTexture::Release()
{
    FreeTexture(); // the texture belongs to the target
    if (m_target == 0)
        return;
    if (plat::GfxDevice* device = Device())
        device->DestroyRenderTarget(m_target);
    // Cleared even when there was no device to tell, so a second Release, such as the destructor's
    // after a device loss, does nothing more.
    m_target = 0;
}

void cRenderTargetTexture::OnResetDevice()
{
    // The size stays 0 until a Create gets past its size check, so an object never created is not
    // made here.
    if (m_width > 0 && m_height > 0)
        Create(m_width, m_height, m_format, m_multisampleType, m_multisampleQuality);
}
