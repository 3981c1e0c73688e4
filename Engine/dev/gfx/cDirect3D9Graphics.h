#pragma once
#include "Engine/dev/gfx/cCamera.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Math.h"
#include "platform/os/Rect.h"

#include <memory>
#include <string>

namespace plat {
class GfxAdapter;
class GfxDevice;
class GameWindow;
} // namespace plat
class cRenderTargetTexture;

struct sWindowInfo {
    plat::Rect window; // outer rectangle on the desktop
    plat::Rect client; // client area on the desktop
};

// Owner of the graphics device and of every decision about the screen: the logical game area
// (1024 x 768, widened by the widescreen patch), the back-buffer size, window or full screen,
// portrait desktops, the off-screen frame target, the fixed render states, the camera and the
// projection. Built on first use; the constructor already decides the display mode.
//
// Only this class throws (cException, E001..E008). The Try* forms catch for callers that must
// carry on.
class cDirect3D9Graphics {
public:
    // Throws cException (E001, E002, E004, E006) when the constructor fails; a later call
    // tries again.
    static cDirect3D9Graphics& Instance();
    // As Instance, but null (and the message) instead of an exception.
    static cDirect3D9Graphics* TryInstance(std::wstring* error = nullptr) noexcept;
    static bool Exists();
    // Frees the device and the singleton.
    static void DestroyInstance();
    // Must run before the first Instance call to take effect.
    static void ForceFallback1024x768();
    static bool IsFallback1024x768Forced();

    // Creates the device on the window; throws cException (E001..E008).
    bool Init(plat::GameWindow* window, bool fullscreenRequest);
    // As Init, but false (and the message) instead of an exception.
    bool TryInit(plat::GameWindow* window, bool fullscreenRequest, std::wstring* error = nullptr) noexcept;
    void LogAdapterInfo();

    plat::GfxDevice* GetDevice() const { return m_device.get(); }
    bool IsReady() const { return m_ready; }
    bool IsFullscreen() const { return m_fullscreen; }
    // May throw E004 (the desktop mode cannot be read).
    bool ToggleFullscreen(bool forceWindowed);
    // A toggle that throws is refused (false) and logged.
    bool TryToggleFullscreen(bool forceWindowed) noexcept;
    // Resets a lost device; on failure the game goes on in a window ("Safe Mode").
    bool RestoreDevice();
    // The device will report that it needs a reset (a display change in a window, or too many
    // failed presents), so the frame loop's recovery runs even on a device that is fine.
    void RequestDeviceReset();
    void SetDesktopSize(int width, int height);
    void RefreshWindowInfo();
    // Throws E004 when the desktop mode cannot be read.
    bool WindowFitsDesktop();
    const sWindowInfo& GetWindowInfo() const { return m_windowInfo; }
    plat::Rect GetClientArea() const;

    // Sizes as (width, height).
    plat::Vec2 GetGameSize() const;
    plat::Vec2 GetBackBufferSize() const;
    // The back buffer, exchanged in portrait mode: the main window's client size.
    plat::Vec2 GetWindowClientSize() const;
    // The back buffer, exchanged only while portrait mode runs in a window.
    plat::Vec2 GetDisplayedSize() const;

    bool IsWidescreenPatch() const { return m_widescreenPatch; }
    bool IsEmulatedWidescreen() const { return m_emulatedWidescreen; }
    int GetExtraWidth() const { return m_extraWidth; }
    int GetExtraHeight() const { return m_extraHeight; }
    bool IsFallback1024x768Available() const { return m_fallback1024x768Available; }

    bool UsesOffscreenTarget() const { return m_usesOffscreenTarget; }
    cRenderTargetTexture* GetOffscreenTarget() const { return m_offscreenTarget; }
    cRenderTargetTexture* GetTransitionTarget() const { return m_transitionTarget; }
    plat::TextureFilter GetStretchFilter() const { return m_stretchFilter; }
    void SetBackBufferSurface(plat::RenderTargetId surface) { m_backBufferSurface = surface; }
    plat::RenderTargetId GetBackBufferSurface() const { return m_backBufferSurface; }
    bool IsPortraitMode() const { return m_portraitMode; }
    // Null unless portrait mode runs full screen.
    const plat::Rect* GetPortraitDestRect();
    bool IsWidescreenMode() const { return m_widescreenMode; }
    // Null unless widescreen mode runs full screen (nothing turns widescreen mode on).
    const plat::Rect* GetWidescreenDestRect();
    // Where the frame loop copies the off-screen frame for these live settings: the portrait
    // band, the widescreen rectangle, or null for the whole back buffer.
    const plat::Rect* SelectFrameDestRect(bool portraitSetting, bool widescreenSetting);

    cCamera& GetCamera() { return m_camera; }
    const plat::Matrix& GetViewMatrix() const { return m_camera.GetViewMatrix(); }
    const plat::Matrix& GetProjectionMatrix() const { return m_projection; }
    void SetProjection();
    void ApplyRenderStates();

    const plat::PresentParams& GetPresentParams() const { return m_presentParams; }
    const plat::GfxCaps& GetCaps() const { return m_caps; }
    plat::PixelFormat GetDisplayFormat() const { return m_displayFormat; }
    plat::GameWindow* GetWindow() const { return m_window; }

private:
    cDirect3D9Graphics();
    ~cDirect3D9Graphics();
    friend struct std::default_delete<cDirect3D9Graphics>;
    class AdapterUse;

    void DetectWidescreenPatch();
    void ChooseDisplayMode(int desktopWidth, int desktopHeight);
    bool FormatTestPasses();
    void CreateFrameTargets();
    void DeriveStretchFilter();
    void SetWindowStyle(bool windowed);
    void ReadWindowInfo();
    void ComputeProjection();
    void PublishGeometry();
    void ShowSafeModeBox(const wchar_t* text);

    bool m_widescreenPatch = false;
    bool m_emulatedWidescreen = false;
    bool m_fallback1024x768Available = false;
    int m_desktopWidth = -1;
    int m_desktopHeight = -1;
    int m_gameWidth = 1024;
    int m_gameHeight = 768;
    int m_backBufferWidth = 1024;
    int m_backBufferHeight = 768;
    bool m_usesOffscreenTarget = false;
    cRenderTargetTexture* m_offscreenTarget = nullptr;
    cRenderTargetTexture* m_transitionTarget = nullptr;
    plat::RenderTargetId m_backBufferSurface = 0;
    plat::TextureFilter m_stretchFilter = plat::TextureFilter::None;
    bool m_portraitMode = false;
    plat::Rect m_portraitDestRect;
    bool m_widescreenMode = false;
    plat::Rect m_widescreenDestRect;
    cCamera m_camera;
    std::unique_ptr<plat::GfxDevice> m_device;
    std::shared_ptr<plat::GfxAdapter> m_adapter;
    bool m_adapterOpen = false; // held from Init to DestroyInstance
    plat::GameWindow* m_window = nullptr;
    plat::GfxCaps m_caps;
    plat::PixelFormat m_displayFormat = plat::PixelFormat::R5G6B5;
    int m_desktopRefreshRate = 0;
    plat::PresentParams m_presentParams;
    plat::PresentParams m_savedFullscreenParams;
    bool m_fullscreen = false;
    bool m_ready = false;
    plat::Rect m_savedWindowRect;
    sWindowInfo m_windowInfo;
    plat::Matrix m_projection;
    int m_extraWidth = 0;
    int m_extraHeight = 0;
    bool m_safeModeShown = false;
};
