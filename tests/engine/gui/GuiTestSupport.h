#pragma once
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "platform/gfx/CpuImage.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/os/GameWindow.h"
#include "support/ErrorLogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// The graphics device over a recording adapter (a 1280 x 1024 desktop, so the game runs
// 1024 x 768 in a window with the fixed camera), and a sprite batch the components queue into.
class GuiScope {
public:
    GuiScope()
    {
        cScreenGeometry::Reset();
        plat::RecordingGfxAdapter::Config config;
        config.desktop = {1280, 1024, 60, plat::PixelFormat::X8R8G8B8};
        config.modes = {{1024, 768, 60, plat::PixelFormat::X8R8G8B8}, {1280, 1024, 60, plat::PixelFormat::X8R8G8B8}};
        m_adapter = std::make_shared<plat::RecordingGfxAdapter>(config);
        plat::SetGfxAdapter(m_adapter);
        cDirect3D9Graphics& g = cDirect3D9Graphics::Instance();
        m_window = plat::GameWindow::CreateVirtual(0, 0, 1024, 768);
        EXPECT_TRUE(g.Init(m_window.get(), false));
        m_batch = resourceManager::Instance().CreateSpriteRenderEngine();
        m_batch->Reserve(64);
        iGUIComponent::SetSpriteBatch(m_batch);
    }
    ~GuiScope()
    {
        iGUIComponent::SetSpriteBatch(nullptr);
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        plat::SetGfxAdapter(nullptr);
        cScreenGeometry::Reset();
    }
    GuiScope(const GuiScope&) = delete;
    GuiScope& operator=(const GuiScope&) = delete;

    cSpriteRenderEngine& Batch() { return *m_batch; }
    plat::RecordingGfxDevice& Device() { return *m_adapter->LastDevice(); }

    // Draws what was queued with the game's camera and empties the queue.
    void DrawQueued()
    {
        cDirect3D9Graphics& g = cDirect3D9Graphics::Instance();
        m_batch->DrawBatch(g.GetCamera().GetEye(), g.GetViewMatrix());
        m_batch->ClearQueue();
        m_batch->ResetStateCache();
    }

    // A texture of w x h texels whose ARGB colour comes from pick(x, y).
    template <class Pick>
    cTexture* MakeTexture(int w, int h, Pick pick)
    {
        cTexture* t = resourceManager::Instance().CreateTexture();
        EXPECT_TRUE(t->Create(w, h, plat::PixelFormat::A8R8G8B8));
        plat::CpuImage image = plat::CpuImage::Make(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetArgb(x, y, pick(x, y));
        EXPECT_TRUE(t->UpdatePixels({0, 0, w, h}, image.pixels.data(), image.Pitch()));
        return t;
    }

private:
    std::shared_ptr<plat::RecordingGfxAdapter> m_adapter;
    std::unique_ptr<plat::GameWindow> m_window;
    cSpriteRenderEngine* m_batch = nullptr;
};
