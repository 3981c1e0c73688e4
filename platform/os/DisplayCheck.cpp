/*
 * Starts SDL's video once as a trial, notes which driver it chose and shuts it down again. A
 * failed start gives SDL's own error; a driver that shows nothing, when none was asked for, gives
 * a message built from the display variables.
 */
#include "platform/os/DisplayCheck.h"

#include "platform/os/TextConv.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

constexpr const wchar_t* kNeedsDesktop = L"The game needs a desktop session (X11 or Wayland) to open its window.";

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

bool IsHeadlessVideoDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::wstring FindDisplayProblem()
{
    // A variable that is set but empty counts as no choice.
    const bool driverChosen = !Variable("SDL_VIDEODRIVER").empty();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return L"No display could be opened (" + Utf8ToWide(SDL_GetError()) + L"). " + kNeedsDesktop;
    // Must be asked before the quit below, after which there may be no current driver.
    const bool headless = IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!headless || driverChosen)
        return {};

    const std::string x11 = Variable("DISPLAY");
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty())
        return std::wstring(L"No display found: neither DISPLAY nor WAYLAND_DISPLAY is set. ") + kNeedsDesktop;
    std::wstring named;
    if (!x11.empty())
        named = L"DISPLAY=" + Utf8ToWide(x11);
    // With both set this reads, for example, "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0".
    if (!wayland.empty())
        named += (named.empty() ? L"" : L", ") + (L"WAYLAND_DISPLAY=" + Utf8ToWide(wayland));
    return L"The display could not be opened (" + named + L"). " + kNeedsDesktop;
}

} // namespace plat
