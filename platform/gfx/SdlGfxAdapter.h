#pragma once
#include "platform/gfx/GfxAdapter.h"

// The real adapter: the first SDL display, OpenGL devices.
namespace plat {

class SdlGfxAdapter : public GfxAdapter {
public:
    ~SdlGfxAdapter() override;

    bool Open() override;
    void Close() override;
    bool CheckDeviceType(PixelFormat display, PixelFormat backBuffer) override;
    bool GetDesktopMode(DisplayMode& mode) override;
    // The display's own modes and the smaller common sizes it shows scaled (DesktopScaledModes).
    std::vector<DisplayMode> ListModes() override;
    // The display's own modes, as SDL lists them.
    virtual std::vector<DisplayMode> ListDisplayModes();
    bool GetCaps(GfxCaps& caps) override;
    bool GetIdentifier(AdapterIdentifier& id) override;
    std::unique_ptr<GfxDevice> CreateDevice(GameWindow& window, const PresentParams& params) override;
    std::string LastError() const override { return m_lastError; }

private:
    int m_openCount = 0;
    std::string m_lastError;
};

} // namespace plat
