#include "platform/gfx/GfxDevice.h"

#include <atomic>

namespace plat {

uint32_t GfxDevice::NewObjectId()
{
    static std::atomic<uint32_t> next{2};
    return next++;
}

GfxDevice::GfxDevice(const PresentParams& params)
    : m_params(params)
{
}

DeviceState GfxDevice::TestCooperativeLevel()
{
    std::lock_guard lock(m_stateMutex);
    if (m_state == DeviceState::Lost) {
        if (--m_lostPolls <= 0)
            m_state = DeviceState::NotReset;
        return DeviceState::Lost;
    }
    return m_state;
}

bool GfxDevice::Reset(const PresentParams& params)
{
    {
        std::lock_guard lock(m_stateMutex);
        if (m_state == DeviceState::Lost)
            return false;
        if (m_resetFailures > 0) {
            --m_resetFailures;
            m_state = DeviceState::NotReset;
            return false;
        }
        if (m_strictResets && m_liveTargets > 0) {
            m_state = DeviceState::NotReset;
            return false;
        }
    }
    bool ok = DoReset(params);
    std::lock_guard lock(m_stateMutex);
    if (ok)
        m_params = params;
    m_state = ok ? DeviceState::Ok : DeviceState::NotReset;
    return ok;
}

bool GfxDevice::Present()
{
    {
        std::lock_guard lock(m_stateMutex);
        if (m_state != DeviceState::Ok)
            return false;
        if (m_presentFailures > 0) {
            --m_presentFailures;
            return false;
        }
    }
    return DoPresent();
}

void GfxDevice::SimulateDeviceLoss(int lostPolls)
{
    std::lock_guard lock(m_stateMutex);
    m_lostPolls = lostPolls;
    m_state = lostPolls > 0 ? DeviceState::Lost : DeviceState::NotReset;
}

void GfxDevice::SimulateResetFailures(int count)
{
    std::lock_guard lock(m_stateMutex);
    m_resetFailures = count > 0 ? count : 0;
}

void GfxDevice::SimulatePresentFailures(int count)
{
    std::lock_guard lock(m_stateMutex);
    m_presentFailures = count > 0 ? count : 0;
}

void GfxDevice::RequestReset()
{
    std::lock_guard lock(m_stateMutex);
    if (m_state == DeviceState::Ok)
        m_state = DeviceState::NotReset;
}

int GfxDevice::LiveRenderTargetCount() const
{
    std::lock_guard lock(m_stateMutex);
    return m_liveTargets;
}

RenderTargetId GfxDevice::CreateRenderTarget(int width, int height, PixelFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    RenderTargetId id = DoCreateRenderTarget(width, height, format);
    if (id != 0) {
        std::lock_guard lock(m_stateMutex);
        ++m_liveTargets;
    }
    return id;
}

void GfxDevice::DestroyRenderTarget(RenderTargetId target)
{
    if (target == 0 || target == GetBackBuffer())
        return;
    if (DoDestroyRenderTarget(target)) {
        std::lock_guard lock(m_stateMutex);
        --m_liveTargets;
    }
}

} // namespace plat
