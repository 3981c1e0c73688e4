#pragma once
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gfx/iResource.h"
#include "platform/gfx/GfxTypes.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace plat {
class GfxDevice;
}
class cTexture;
class cMultiTexture;
class cD3DXSprite;
class cFont;
class cSpriteRenderEngine;
class cLibtheoraPlayer;
class cRenderTargetTexture;

// Owner of every iResource, in creation order. Broadcasts device loss, reset, pause and
// resume, wraps the device's cooperative-level test and reset, and deletes a resource when
// its user hands it back.
class resourceManager {
public:
    static resourceManager& Instance();
    static bool Exists();
    // Deletes every resource still listed (newest first) and the manager.
    static void DestroyInstance();

    // Called by the graphics device once it exists (and with nulls when it goes).
    void SetDevice(plat::GfxDevice* device, const plat::PresentParams* presentParams);
    plat::GfxDevice* GetDevice() const { return m_device; }

    // Failed without a device.
    plat::DeviceState TestCooperativeLevel();
    // Resets the device with the live present parameters; false (with an error report)
    // without a device.
    bool ResetDevice();

    void OnLostDevice();
    void OnResetDevice();
    // The last resource's answer; 0 with no resources.
    int OnPause();
    int OnResume();
    void ReleaseAll();
    // Deletes a listed resource; anything else (already released, null) is ignored.
    void Release(iResource* resource);

    // Typed factories: a new empty resource, appended to the list. Each is defined in its
    // class's own source file.
    cTexture* CreateTexture();
    cMultiTexture* CreateMultiTexture();
    cD3DXSprite* CreateSprite();
    cFont* CreateFont();
    cSpriteRenderEngine* CreateSpriteRenderEngine();
    cLibtheoraPlayer* CreateVideo();
    cRenderTargetTexture* CreateRenderTarget();

    // What the typed factories are made of.
    template <class T, class... Args>
    T* Create(Args&&... args)
    {
        // What was handed back and nothing can draw any more goes before the new one takes
        // memory: the next scene's pictures land where the last one's were.
        cRetiredResources::Settle();
        T* resource = new T(std::forward<Args>(args)...);
        m_resources.push_back(resource);
        return resource;
    }

    size_t GetCount() const;
    bool Contains(const iResource* resource) const;

private:
    friend struct std::default_delete<resourceManager>;
    resourceManager() = default;
    ~resourceManager();
    template <class Slot>
    void Broadcast(Slot slot);
    void Compact();
    void DeleteAll();

    std::vector<iResource*> m_resources;
    plat::GfxDevice* m_device = nullptr;
    const plat::PresentParams* m_presentParams = nullptr;
    int m_broadcastDepth = 0;
};
