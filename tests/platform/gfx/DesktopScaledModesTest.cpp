/*
 * Checks plat::WithDesktopScaledModes, which takes a desktop mode and a display's own modes and
 * returns the list to offer. One test passes the desktop mode alone and looks at which sizes are
 * added; the other passes several modes and checks that they stay in front, in their order. Both
 * judge by the returned list and share no state.
 */
#include "platform/gfx/DesktopScaledModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using plat::DisplayMode;
using plat::PixelFormat;

namespace {

// Compares the size only, so a mode counts whatever its refresh rate or format; checks that depend
// on those compare whole modes.
bool Has(const std::vector<DisplayMode>& modes, int width, int height)
{
    return std::any_of(modes.begin(), modes.end(),
                       [&](const DisplayMode& m) { return m.width == width && m.height == height; });
}

TEST(DesktopScaledModes, ADisplayWithOneModeOffersTheCommonSizesThatFitItsDesktop)
{
    struct Size {
        int width, height;
    };
    struct Case {
        const char* name;
        DisplayMode desktop;
        std::vector<Size> offered;
        std::vector<Size> notOffered;
    };
    // A size must fit and lie the same way round as the desktop: 1024 x 768 would fit inside 1080
    // x 1920, yet the portrait case expects the turned 768 x 1024 instead.
    const Case cases[] = {
        {"Xvfb 1920 x 1080", {1920, 1080, 0, PixelFormat::X8R8G8B8},
         {{1366, 768}, {1280, 768}, {1280, 800}, {1024, 768}, {1920, 1080}, {640, 480}},
         {{1920, 1200}, {2560, 1440}, {768, 1366}}},
        {"laptop 1366 x 768", {1366, 768, 60, PixelFormat::X8R8G8B8},
         {{1366, 768}, {1360, 768}, {1280, 768}, {1024, 768}},
         {{1280, 800}, {1440, 900}}},
        {"portrait 1080 x 1920", {1080, 1920, 60, PixelFormat::X8R8G8B8},
         {{768, 1024}, {768, 1366}, {1080, 1920}},
         {{1024, 768}, {1366, 768}, {1200, 1920}}},
        {"small 800 x 600", {800, 600, 60, PixelFormat::X8R8G8B8}, {{800, 600}, {640, 480}}, {{1024, 768}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DisplayMode> own{c.desktop};
        const std::vector<DisplayMode> modes = plat::WithDesktopScaledModes(c.desktop, own);
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.front(), c.desktop);
        for (Size s : c.offered)
            EXPECT_TRUE(Has(modes, s.width, s.height)) << s.width << " x " << s.height;
        for (Size s : c.notOffered)
            EXPECT_FALSE(Has(modes, s.width, s.height)) << s.width << " x " << s.height;
        for (const DisplayMode& m : modes) {
            EXPECT_LE(m.width, c.desktop.width);
            EXPECT_LE(m.height, c.desktop.height);
            EXPECT_EQ(m.refreshRate, c.desktop.refreshRate);
            // Whole modes are compared, so each entry may find only itself.
            EXPECT_EQ(std::count(modes.begin(), modes.end(), m), 1);
        }
    }
}

TEST(DesktopScaledModes, TheDisplaysOwnModesComeFirstAndAreNotRepeated)
{
    const DisplayMode desktop{1920, 1080, 60, PixelFormat::X8R8G8B8};
    const std::vector<DisplayMode> own{{1920, 1080, 60, PixelFormat::X8R8G8B8},
                                       {1366, 768, 75, PixelFormat::X8R8G8B8},
                                       {1366, 768, 60, PixelFormat::X8R8G8B8}};
    const std::vector<DisplayMode> modes = plat::WithDesktopScaledModes(desktop, own);
    ASSERT_GT(modes.size(), own.size());
    // std::equal reads own.size() entries of modes, which the size check above guarantees.
    EXPECT_TRUE(std::equal(own.begin(), own.end(), modes.begin()));
    // The 75 Hz and 60 Hz entries both stay, and the 60 Hz one already stands for this size at the
    // desktop's rate, so no third appears.
    EXPECT_EQ(std::count_if(modes.begin(), modes.end(),
                            [](const DisplayMode& m) { return m.width == 1366 && m.height == 768; }),
              2);
    // Without a desktop mode nothing is made up.
    EXPECT_EQ(plat::WithDesktopScaledModes(DisplayMode{}, own), own);
}

} // namespace
