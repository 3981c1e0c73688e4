/*
 * Clamps each axis of a window position on its own, working in 64 bits.
 */
#include "game/app/windowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr std::int64_t kCoordinateLimit = 32767;

int Place(int wanted, int size, std::int64_t end)
{
    const std::int64_t last = end - std::max(size, 0);
    // The outer max wins when the window does not fit: a width of 1200 on a desktop ending at 1024
    // gives last = -176, so x becomes 0.
    return static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(wanted, last)));
}
} // namespace

sWindowPosition PlaceWindow(int x, int y, int width, int height, const std::optional<plat::Rect>& desktop)
{
    const std::int64_t right = desktop ? std::min<std::int64_t>(desktop->right, kCoordinateLimit) : kCoordinateLimit;
    const std::int64_t bottom =
        desktop ? std::min<std::int64_t>(desktop->bottom, kCoordinateLimit) : kCoordinateLimit;
    return {Place(x, width, right), Place(y, height, bottom)};
}
