#pragma once
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxTypes.h"

#include <memory>
#include <string>
#include <vector>

// The display adapter: what the engine asks before it has a device (desktop mode, mode list,
// formats, capabilities) and the factory of devices. The SDL + OpenGL adapter is the default;
// tests install a recording one through SetGfxAdapter.
namespace plat {

class GameWindow;

class GfxAdapter {
public:
    virtual ~GfxAdapter() = default;

    // Opened and closed in pairs; queries need an open adapter.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Whether a full-screen device can use this display format with this back-buffer format.
    virtual bool CheckDeviceType(PixelFormat display, PixelFormat backBuffer) = 0;
    virtual bool GetDesktopMode(DisplayMode& mode) = 0;
    // Every mode of the first display (formats are not told apart).
    virtual std::vector<DisplayMode> ListModes() = 0;
    virtual bool GetCaps(GfxCaps& caps) = 0;
    virtual bool GetIdentifier(AdapterIdentifier& id) = 0;
    // Null on failure; LastError tells why.
    virtual std::unique_ptr<GfxDevice> CreateDevice(GameWindow& window, const PresentParams& params) = 0;
    virtual std::string LastError() const { return {}; }
};

// The adapter in use; built on first use.
std::shared_ptr<GfxAdapter> GetGfxAdapter();
// adapter == nullptr restores the SDL + OpenGL adapter.
void SetGfxAdapter(std::shared_ptr<GfxAdapter> adapter);

} // namespace plat
