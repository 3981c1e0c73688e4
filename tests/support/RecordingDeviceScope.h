#pragma once
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/RecordingGfxDevice.h"

// A recording device handed to the resource manager for the life of the object, on a plain
// 1024 x 768 game area; the manager and every resource go with it.
class RecordingDeviceScope {
public:
    RecordingDeviceScope()
        : m_device(Params())
    {
        cScreenGeometry::Reset();
        m_params = Params();
        resourceManager::Instance().SetDevice(&m_device, &m_params);
    }
    ~RecordingDeviceScope()
    {
        resourceManager::DestroyInstance();
        cScreenGeometry::Reset();
    }
    RecordingDeviceScope(const RecordingDeviceScope&) = delete;
    RecordingDeviceScope& operator=(const RecordingDeviceScope&) = delete;

    plat::RecordingGfxDevice& Device() { return m_device; }

    static plat::PresentParams Params()
    {
        plat::PresentParams p;
        p.backBufferWidth = 1024;
        p.backBufferHeight = 768;
        return p;
    }

private:
    plat::RecordingGfxDevice m_device;
    plat::PresentParams m_params;
};
