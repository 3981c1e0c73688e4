/*
 * Answers the adapter questions through SDL for display 0 and makes OpenGL devices. It also holds
 * the one adapter the process shares, an SdlGfxAdapter unless SetGfxAdapter has put in another.
 * Open and Close pair with SDL's own count of video subsystem users, and the queries fail or come
 * back empty while this adapter is not open.
 */
#include "platform/gfx/SdlGfxAdapter.h"

#include "platform/gfx/DesktopScaledModes.h"
#include "platform/gfx/GlGfxDevice.h"

#include <SDL2/SDL.h>
#include <mutex>

namespace plat {
namespace {

PixelFormat FormatOf(Uint32 sdlFormat)
{
    // Any depth other than 16 bits counts as X8R8G8B8.
    return SDL_BITSPERPIXEL(sdlFormat) == 16 ? PixelFormat::R5G6B5 : PixelFormat::X8R8G8B8;
}

struct AdapterSlot {
    std::mutex mutex;
    std::shared_ptr<GfxAdapter> adapter;
};

AdapterSlot& Slot()
{
    // Built on first use, which C++ makes thread-safe, so it is ready even for callers that run
    // during static initialisation.
    static AdapterSlot slot;
    return slot;
}

} // namespace

std::shared_ptr<GfxAdapter> GetGfxAdapter()
{
    AdapterSlot& slot = Slot();
    // Held across both the test and the creation, so two threads asking first get the same
    // adapter.
    std::lock_guard lock(slot.mutex);
    if (!slot.adapter)
        slot.adapter = std::make_shared<SdlGfxAdapter>();
    return slot.adapter;
}

void SetGfxAdapter(std::shared_ptr<GfxAdapter> adapter)
{
    AdapterSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // Null makes the next GetGfxAdapter create a fresh SdlGfxAdapter. Whoever holds the former
    // adapter keeps it alive.
    slot.adapter = std::move(adapter);
}

SdlGfxAdapter::~SdlGfxAdapter()
{
    // Gives back each Open still outstanding, so SDL's count balances.
    while (m_openCount > 0)
        Close();
}

bool SdlGfxAdapter::Open()
{
    // A failed Open is not counted and needs no Close.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_lastError = SDL_GetError();
        return false;
    }
    ++m_openCount;
    return true;
}

void SdlGfxAdapter::Close()
{
    // An extra Close must not reach SDL, where it would release a use of the video subsystem held
    // by other code.
    if (m_openCount <= 0)
        return;
    --m_openCount;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlGfxAdapter::CheckDeviceType(PixelFormat display, PixelFormat backBuffer)
{
    if (m_openCount <= 0 || SDL_GetNumVideoDisplays() < 1)
        return false;
    // OpenGL draws into 8-bit-per-channel buffers whatever the display shows.
    auto known = [](PixelFormat f) {
        return f == PixelFormat::A8R8G8B8 || f == PixelFormat::X8R8G8B8 || f == PixelFormat::R5G6B5;
    };
    return known(display) && known(backBuffer);
}

bool SdlGfxAdapter::GetDesktopMode(DisplayMode& mode)
{
    SDL_DisplayMode m{};
    if (m_openCount <= 0 || SDL_GetDesktopDisplayMode(0, &m) != 0 || m.w <= 0 || m.h <= 0) {
        m_lastError = SDL_GetError();
        return false;
    }
    mode = {m.w, m.h, m.refresh_rate, FormatOf(m.format)};
    return true;
}

std::vector<DisplayMode> SdlGfxAdapter::ListModes()
{
    std::vector<DisplayMode> modes = ListDisplayModes();
    DisplayMode desktop;
    // Without a desktop mode there is nothing to scale from, so the display's own modes are
    // returned alone.
    if (!GetDesktopMode(desktop))
        return modes;
    return WithDesktopScaledModes(desktop, std::move(modes));
}

std::vector<DisplayMode> SdlGfxAdapter::ListDisplayModes()
{
    std::vector<DisplayMode> modes;
    if (m_openCount <= 0)
        return modes;
    // SDL returns a negative number on error; the loop then does not run and the list stays empty.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0)
            modes.push_back({m.w, m.h, m.refresh_rate, FormatOf(m.format)});
    }
    return modes;
}

bool SdlGfxAdapter::GetCaps(GfxCaps& caps)
{
    if (m_openCount <= 0)
        return false;
    // What the OpenGL device always offers.
    caps = GfxCaps{};
    return true;
}

bool SdlGfxAdapter::GetIdentifier(AdapterIdentifier& id)
{
    if (m_openCount <= 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* display = SDL_GetDisplayName(0);
    // SDL may return null for either name, and a std::string must not be built from null.
    id.driver = std::string("SDL ") + (driver ? driver : "?");
    id.description = "OpenGL 3.3 core";
    id.deviceName = display ? display : "";
    return true;
}

std::unique_ptr<GfxDevice> SdlGfxAdapter::CreateDevice(GameWindow& window, const PresentParams& params)
{
    std::string error;
    std::unique_ptr<GfxDevice> device = GlGfxDevice::Create(window, params, &error);
    if (!device)
        m_lastError = error;
    return device;
}

} // namespace plat
