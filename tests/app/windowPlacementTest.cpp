#include "game/app/windowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Profiles keep the window's last position as plain numbers; one from another screen or a
// damaged file must neither hide the window nor overflow position + size.
TEST(WindowPlacement, StoredPositionsLandOnTheDesktop)
{
    const plat::Rect fullHd{0, 0, 1920, 1080};
    const plat::Rect twoScreens{-1280, 0, 1920, 1200}; // a second screen left of the first
    struct Case {
        const char* name;
        int x, y;
        std::optional<plat::Rect> desktop;
        sWindowPosition expected;
    };
    const Case cases[] = {
        {"a position on the desktop stays", 100, 50, fullHd, {100, 50}},
        {"left of and above the desktop: at 0", -40, -1, fullHd, {0, 0}},
        {"past the right and bottom: the window's far edges on the desktop's", 1900, 1000, fullHd, {896, 312}},
        {"the largest numbers", INT_MAX, INT_MAX, fullHd, {896, 312}},
        {"the smallest numbers", INT_MIN, INT_MIN, fullHd, {0, 0}},
        {"a window larger than the desktop: at 0", 50, 50, plat::Rect{0, 0, 800, 600}, {0, 0}},
        {"screens left of the first: still never left of 0", -900, 10, twoScreens, {0, 10}},
        {"desktop unknown: within 16-bit coordinates", INT_MAX, 2000, std::nullopt, {32767 - 1024, 2000}},
        {"desktop unknown, smallest numbers", INT_MIN, INT_MIN, std::nullopt, {0, 0}},
        {"a desktop past the 16-bit coordinates", 40000, 40000, plat::Rect{0, 0, 50000, 50000},
         {32767 - 1024, 32767 - 768}},
    };
    for (const Case& c : cases) {
        const sWindowPosition at = PlaceWindow(c.x, c.y, 1024, 768, c.desktop);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
}

} // namespace
