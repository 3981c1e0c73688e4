/*
 * Answers the adapter questions from a Config that a test can change between calls, so device
 * setup can be led through chosen failures without a display. The queries give an answer only
 * while the open count is above zero; CreateDevice does not look at that count. Two settings are
 * counters that the calls themselves use up.
 */
#include "platform/gfx/RecordingGfxAdapter.h"

namespace plat {

bool RecordingGfxAdapter::Open()
{
    if (m_config.openFails)
        return false;
    ++m_openCount;
    return true;
}

void RecordingGfxAdapter::Close()
{
    if (m_openCount > 0)
        --m_openCount;
}

bool RecordingGfxAdapter::CheckDeviceType(PixelFormat display, PixelFormat backBuffer)
{
    if (m_openCount <= 0)
        return false;
    // With a budget of 2, the first two open calls lower it to 0 and later ones stop here. A
    // negative budget is never lowered.
    if (m_config.formatChecksBeforeFailure == 0)
        return false;
    if (m_config.formatChecksBeforeFailure > 0)
        --m_config.formatChecksBeforeFailure;
    if (display == PixelFormat::X8R8G8B8 && backBuffer == PixelFormat::A8R8G8B8)
        return m_config.x8WithA8;
    // Tested before the desktop pair, so on an R5G6B5 desktop r5g6b5 decides and desktopFormat is
    // not consulted.
    if (display == PixelFormat::R5G6B5 && backBuffer == PixelFormat::R5G6B5)
        return m_config.r5g6b5;
    if (display == m_config.desktop.format && backBuffer == m_config.desktop.format)
        return m_config.desktopFormat;
    return false;
}

bool RecordingGfxAdapter::GetDesktopMode(DisplayMode& mode)
{
    if (m_openCount <= 0 || m_config.desktopFails)
        return false;
    mode = m_config.desktop;
    return true;
}

std::vector<DisplayMode> RecordingGfxAdapter::ListModes()
{
    if (m_openCount <= 0)
        return {};
    return m_config.modes;
}

bool RecordingGfxAdapter::GetCaps(GfxCaps& caps)
{
    if (m_openCount <= 0 || m_config.capsFail)
        return false;
    caps = m_config.caps;
    return true;
}

bool RecordingGfxAdapter::GetIdentifier(AdapterIdentifier& id)
{
    if (m_openCount <= 0)
        return false;
    id = m_config.identifier;
    return true;
}

std::unique_ptr<GfxDevice> RecordingGfxAdapter::CreateDevice(GameWindow& window, const PresentParams& params)
{
    // Counted before the failure check: a refused attempt also shows in the count and in
    // LastParams, while LastDevice keeps its former value.
    ++m_deviceAttempts;
    m_lastParams = params;
    if (m_config.deviceFailures > 0) {
        --m_config.deviceFailures;
        return nullptr;
    }
    auto device = std::make_unique<RecordingGfxDevice>(params, &window);
    device->SetRenderTargetLimit(m_config.renderTargetMaxWidth, m_config.renderTargetMaxHeight);
    m_lastDevice = device.get();
    return device;
}

} // namespace plat
