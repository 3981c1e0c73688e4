/*
 * Checks the display mode decision in its two steps. DetectWidescreenPatch looks at the desktop
 * size, the mode list and the forced flag, and its result is handed to ChooseDisplayMode, which
 * settles the game size, the back buffer size and whether an offscreen target is needed. A table
 * runs both steps over many desktops, and shorter tests cover the log lines, an empty list, the
 * portrait band and the refresh rate. Only plain values go in and out, so no device is set up.
 */
#include "Engine/dev/gfx/cDisplayModeRules.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every mode gets 60 Hz and the same pixel format, so rows built with it differ only in the sizes
// and their order.
std::vector<plat::DisplayMode> Modes(std::initializer_list<std::pair<int, int>> sizes)
{
    std::vector<plat::DisplayMode> modes;
    for (auto [w, h] : sizes)
        modes.push_back({w, h, 60, plat::PixelFormat::X8R8G8B8});
    return modes;
}

// Rows fill this by position, so the field order must match the table: inputs first, then the
// expected results.
struct Case {
    const char* name;
    int desktopWidth;
    int desktopHeight;
    std::vector<plat::DisplayMode> modes;
    bool forced;
    // Expected
    bool patch;
    // Set where no wide mode is listed but the desktop's own is: the game gets 1280x768 and the
    // back buffer keeps the desktop size.
    bool emulated;
    int gameWidth;
    int gameHeight;
    int backBufferWidth;
    int backBufferHeight;
    // True in just those rows where the game and back buffer sizes differ, as with 1280x768 on
    // 1920x1080 or 1024x768 on 768x1024.
    bool offscreen;
    bool portrait;
};

TEST(DisplayModeRules, DecisionTable)
{
    // The order of a list does not decide the choice: a 1366x768 desktop listing 1366x768 before
    // 1280x768 still gets 1280x768.
    const Case cases[] = {
        {"wide desktop listing 1366x768", 1920, 1080, Modes({{1024, 768}, {1366, 768}, {1920, 1080}}), false,
         true, false, 1366, 768, 1366, 768, false, false},
        {"wide desktop, no wide mode: emulated 1280x768 stretched to the desktop", 1920, 1080,
         Modes({{800, 600}, {1024, 768}, {1920, 1080}}), false, true, true, 1280, 768, 1920, 1080, true, false},
        {"emulated, only 1024x768 listed: plain game", 1920, 1080, Modes({{1024, 768}}), false, false, false, 1024,
         768, 1024, 768, false, false},
        {"emulated, desktop first in the list already", 1440, 900, Modes({{1024, 768}, {1440, 900}}), false, true,
         true, 1280, 768, 1440, 900, true, false},
        {"5:4 desktop: no patch", 1280, 1024, Modes({{1024, 768}, {1280, 1024}}), false, false, false, 1024, 768,
         1024, 768, false, false},
        {"portrait desktop", 768, 1024, Modes({{600, 800}, {768, 1024}}), false, false, false, 1024, 768, 768, 1024,
         true, true},
        {"fallback forced with 1024x768 listed", 1920, 1080, Modes({{1024, 768}, {1366, 768}}), true, false, false,
         1024, 768, 1024, 768, false, false},
        {"fallback forced, emulated: extras cleared", 1920, 1080, Modes({{1024, 768}, {1920, 1080}}), true, false,
         false, 1024, 768, 1024, 768, false, false},
        {"fallback forced without a 1024x768 mode: no effect", 1920, 1080, Modes({{1366, 768}, {800, 600}}), true,
         true, false, 1366, 768, 1366, 768, false, false},
        {"1280x800 desktop prefers its own size", 1280, 800, Modes({{1280, 768}, {1280, 800}}), false, true, false,
         1280, 800, 1280, 800, false, false},
        {"1366x768 desktop takes 1280x768 first", 1366, 768, Modes({{1366, 768}, {1280, 768}}), false, true, false,
         1280, 768, 1280, 768, false, false},
        {"modes listed turned: the entry's own size", 1280, 1024, Modes({{768, 1024}}), false, false, false, 1024,
         768, 1024, 768, false, false},
        {"nothing matches: the game size", 1280, 1024, Modes({{320, 200}}), false, false, false, 1024, 768, 1024, 768,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sWidescreenPatch patch =
            cDisplayModeRules::DetectWidescreenPatch(c.desktopWidth, c.desktopHeight, c.modes, c.forced);
        // Must be given the patch found for the same desktop and modes, since the second step
        // builds on the first one's result.
        sDisplayModeChoice choice =
            cDisplayModeRules::ChooseDisplayMode(patch, c.desktopWidth, c.desktopHeight, c.modes);
        EXPECT_EQ(choice.widescreenPatch, c.patch);
        EXPECT_EQ(choice.emulatedWidescreen, c.emulated);
        EXPECT_EQ(choice.gameWidth, c.gameWidth);
        EXPECT_EQ(choice.gameHeight, c.gameHeight);
        EXPECT_EQ(choice.backBufferWidth, c.backBufferWidth);
        EXPECT_EQ(choice.backBufferHeight, c.backBufferHeight);
        EXPECT_EQ(choice.usesOffscreenTarget, c.offscreen);
        EXPECT_EQ(choice.portraitMode, c.portrait);
        // Every row lists at least one mode, even the one where nothing matches, so this flag must
        // stay clear.
        EXPECT_FALSE(choice.noModes);
    }
}

TEST(DisplayModeRules, LogLinesOfTheWidescreenPatchAndPortrait)
{
    sWidescreenPatch patch =
        cDisplayModeRules::DetectWidescreenPatch(1920, 1080, Modes({{1024, 768}, {1366, 768}}), false);
    // The extras count from 1024x768: 1366 - 1024 = 342 across and 768 - 768 = 0 down.
    EXPECT_EQ(patch.extraWidth, 342);
    EXPECT_EQ(patch.extraHeight, 0);
    EXPECT_TRUE(patch.fallback1024x768Available);
    // The whole vector is compared, so a missing, additional or reordered line fails too.
    EXPECT_EQ(patch.log, (std::vector<std::string>{"DX9:Widescreen patch:1366x768",
                                                   "DX9:Widescreen patch fallback allowed"}));

    sWidescreenPatch none = cDisplayModeRules::DetectWidescreenPatch(768, 1024, Modes({{768, 1024}}), false);
    sDisplayModeChoice portrait = cDisplayModeRules::ChooseDisplayMode(none, 768, 1024, Modes({{768, 1024}}));
    // The choice's log holds its own line alone.
    EXPECT_EQ(portrait.log, std::vector<std::string>{"DX9:Portrait mode"});
}

TEST(DisplayModeRules, NoModesLeavesTheGameSizeAndSaysSo)
{
    sWidescreenPatch patch = cDisplayModeRules::DetectWidescreenPatch(1920, 1080, {}, false);
    EXPECT_TRUE(patch.noModes);
    EXPECT_FALSE(patch.widescreenPatch);
    sDisplayModeChoice choice = cDisplayModeRules::ChooseDisplayMode(patch, 1920, 1080, {});
    EXPECT_TRUE(choice.noModes);
    // The width falls back to the plain game's 1024, not to the desktop's 1920.
    EXPECT_EQ(choice.backBufferWidth, 1024);
    EXPECT_FALSE(choice.usesOffscreenTarget);
    // A zero-height desktop is not divided by.
    EXPECT_FALSE(cDisplayModeRules::DetectWidescreenPatch(1920, 0, Modes({{1366, 768}}), false).widescreenPatch);
}

TEST(DisplayModeRules, PortraitBandIsFourByThreeAcrossTheWidth)
{
    // The band is three quarters of the width high and centred: 768 * 3 / 4 = 576, and (1024 -
    // 576) / 2 = 224, so it runs from 224 to 800.
    EXPECT_EQ(cDisplayModeRules::PortraitDestRect(768, 1024), (plat::Rect{0, 224, 768, 800}));
    EXPECT_EQ(cDisplayModeRules::PortraitDestRect(1080, 1920), (plat::Rect{0, 555, 1080, 1365}));
}

TEST(DisplayModeRules, RefreshRateAboveTheDesktopsBecomesTheDefault)
{
    std::vector<plat::DisplayMode> modes = {{1366, 768, 60, plat::PixelFormat::X8R8G8B8},
                                            {1366, 768, 75, plat::PixelFormat::X8R8G8B8},
                                            {1024, 768, 85, plat::PixelFormat::X8R8G8B8}};
    // The size has a 75 Hz mode, above the desktop's 60, so the answer is 0, the default rate. The
    // 85 Hz entry belongs to another size.
    EXPECT_EQ(cDisplayModeRules::FullscreenRefreshRate(modes, 1366, 768, 60), 0);
    EXPECT_EQ(cDisplayModeRules::FullscreenRefreshRate(modes, 1366, 768, 75), 75);
    // A size that is not in the list keeps the desktop's rate, while an empty list gives 0.
    EXPECT_EQ(cDisplayModeRules::FullscreenRefreshRate(modes, 1280, 720, 60), 60);
    EXPECT_EQ(cDisplayModeRules::FullscreenRefreshRate({}, 1024, 768, 59), 0);
}

} // namespace
