#pragma once
#include "platform/gfx/GfxAdapter.h"
#include "platform/gfx/RecordingGfxDevice.h"

// An adapter for tests: a desktop, a mode list and failures chosen by the test; its devices
// are RecordingGfxDevices.
namespace plat {

class RecordingGfxAdapter : public GfxAdapter {
public:
    struct Config {
        bool openFails = false;
        bool desktopFails = false;
        bool capsFail = false;
        // Formats that pass CheckDeviceType (display, back buffer).
        bool x8WithA8 = true;
        bool desktopFormat = true; // the desktop's own format with itself
        bool r5g6b5 = true;
        // After this many CheckDeviceType answers every later one fails (the display changed
        // between two questions); negative: never.
        int formatChecksBeforeFailure = -1;
        DisplayMode desktop{1024, 768, 60, PixelFormat::X8R8G8B8};
        std::vector<DisplayMode> modes;
        GfxCaps caps;
        AdapterIdentifier identifier{"recording", "Recording adapter", "display 0"};
        int deviceFailures = 0;    // the next n CreateDevice calls fail
        int renderTargetMaxWidth = 1 << 30;
        int renderTargetMaxHeight = 1 << 30;
    };

    RecordingGfxAdapter() = default;
    explicit RecordingGfxAdapter(Config config) : m_config(std::move(config)) {}

    Config& GetConfig() { return m_config; }
    int OpenCount() const { return m_openCount; }
    int DeviceAttempts() const { return m_deviceAttempts; }
    // The last device made (owned by whoever asked for it).
    RecordingGfxDevice* LastDevice() const { return m_lastDevice; }
    const PresentParams& LastParams() const { return m_lastParams; }

    bool Open() override;
    void Close() override;
    bool CheckDeviceType(PixelFormat display, PixelFormat backBuffer) override;
    bool GetDesktopMode(DisplayMode& mode) override;
    std::vector<DisplayMode> ListModes() override;
    bool GetCaps(GfxCaps& caps) override;
    bool GetIdentifier(AdapterIdentifier& id) override;
    std::unique_ptr<GfxDevice> CreateDevice(GameWindow& window, const PresentParams& params) override;

private:
    Config m_config;
    int m_openCount = 0;
    int m_deviceAttempts = 0;
    RecordingGfxDevice* m_lastDevice = nullptr;
    PresentParams m_lastParams;
};

} // namespace plat
