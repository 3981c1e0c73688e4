#pragma once
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/SdlGfxAdapter.h"
#include "platform/os/GameWindow.h"

#include <memory>
#include <string>
#include <vector>

// The real OpenGL adapter on a 1280 x 1024 desktop, so the game runs 1024 x 768 in a window
// with the fixed camera and projection.
class SquareDesktop : public plat::SdlGfxAdapter {
public:
    bool GetDesktopMode(plat::DisplayMode& mode) override
    {
        mode = {1280, 1024, 60, plat::PixelFormat::X8R8G8B8};
        return true;
    }
    std::vector<plat::DisplayMode> ListModes() override
    {
        return {{1024, 768, 60, plat::PixelFormat::X8R8G8B8}, {1280, 1024, 60, plat::PixelFormat::X8R8G8B8}};
    }
};

// The engine's graphics on that adapter, drawing into the window's own back buffer, with a
// sprite batch for the components; everything goes again when the scope ends.
class GlGuiScope {
public:
    // Empty when ready; otherwise what failed.
    std::string Open(const wchar_t* title, int batchQuads)
    {
        cScreenGeometry::Reset();
        plat::SetGfxAdapter(std::make_shared<SquareDesktop>());
        std::wstring error;
        m_graphics = cDirect3D9Graphics::TryInstance(&error);
        if (!m_graphics)
            return "headless SDL video (SDL_VIDEODRIVER=offscreen) is needed";
        std::string windowError;
        m_window = plat::GameWindow::Create(title, 0, 0, 1024, 768, &windowError);
        if (!m_window)
            return windowError;
        if (!m_graphics->TryInit(m_window.get(), false, &error))
            return std::string(error.begin(), error.end());
        if (m_graphics->UsesOffscreenTarget())
            return "an offscreen back buffer where the window's own was expected";
        m_batch = resourceManager::Instance().CreateSpriteRenderEngine();
        m_batch->Reserve(batchQuads);
        iGUIComponent::SetSpriteBatch(m_batch);
        return {};
    }
    ~GlGuiScope()
    {
        iGUIComponent::SetSpriteBatch(nullptr);
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        plat::SetGfxAdapter(nullptr);
        cScreenGeometry::Reset();
    }

    cDirect3D9Graphics& Graphics() { return *m_graphics; }
    plat::GfxDevice& Device() { return *m_graphics->GetDevice(); }
    cSpriteRenderEngine& Batch() { return *m_batch; }
    // Draws what the components queued and reads the whole back buffer back.
    bool DrawQueuedAndRead(std::vector<uint32_t>& pixels)
    {
        m_batch->DrawBatch(m_graphics->GetCamera().GetEye(), m_graphics->GetViewMatrix());
        m_batch->ClearQueue();
        plat::GfxDevice& d = Device();
        return d.EndScene() && d.ReadPixels(d.GetBackBuffer(), {0, 0, 1024, 768}, pixels);
    }

private:
    cDirect3D9Graphics* m_graphics = nullptr;
    std::unique_ptr<plat::GameWindow> m_window;
    cSpriteRenderEngine* m_batch = nullptr;
};
