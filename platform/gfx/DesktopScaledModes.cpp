/*
 * Extends a display's mode list with common sizes that fit the desktop, keeping the given modes in
 * front.
 */
#include "platform/gfx/DesktopScaledModes.h"

#include <algorithm>
#include <utility>

namespace plat {
namespace {

struct Size {
    int width;
    int height;
};

constexpr Size kCommonSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

} // namespace

std::vector<DisplayMode> WithDesktopScaledModes(const DisplayMode& desktop, std::vector<DisplayMode> modes)
{
    // Without a real desktop size nothing can be said to fit.
    if (desktop.width <= 0 || desktop.height <= 0)
        return modes;
    const bool portrait = desktop.width < desktop.height;
    // Taken by value, so the swap leaves the table alone.
    for (Size size : kCommonSizes) {
        if (portrait)
            std::swap(size.width, size.height);
        if (size.width > desktop.width || size.height > desktop.height)
            continue;
        // Refresh rate and format are not compared: a size listed at any rate is not added again.
        const bool listed = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
            return m.width == size.width && m.height == size.height;
        });
        if (!listed)
            modes.push_back({size.width, size.height, desktop.refreshRate, desktop.format});
    }
    return modes;
}

} // namespace plat
