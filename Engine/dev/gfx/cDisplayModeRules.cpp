/*
 * Turns the desktop size and the adapter's mode list into a game area, a back-buffer size and the
 * flags for portrait and off-screen drawing. The widescreen result feeds the display mode choice,
 * which may still withdraw it, so detection has to run first and both steps should get the same
 * mode list. Nothing here touches a device or keeps state: outcomes and log lines travel back in
 * the returned structs. Two further helpers place the picture on a portrait screen and pick a
 * full-screen refresh rate.
 */
#include "Engine/dev/gfx/cDisplayModeRules.h"

#include <algorithm>
#include <array>

namespace {

struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

// Compares size only, so a size listed several times, say once per refresh rate, counts as one
// match.
bool Listed(const std::vector<plat::DisplayMode>& modes, int width, int height)
{
    return std::any_of(modes.begin(), modes.end(),
                       [&](const plat::DisplayMode& m) { return m.width == width && m.height == height; });
}

} // namespace

sWidescreenPatch cDisplayModeRules::DetectWidescreenPatch(int desktopWidth, int desktopHeight,
                                                          const std::vector<plat::DisplayMode>& modes,
                                                          bool fallbackForced)
{
    sWidescreenPatch out;
    // Portrait desktops get no patch, and the height test also keeps the division below from
    // dividing by zero.
    if (desktopWidth < desktopHeight || desktopHeight <= 0)
        return out;
    float aspect = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight);
    // Only desktops at least about 1.4 times as wide as high get the patch.
    if (1.3333334f / aspect > 0.95f)
        return out;
    if (modes.empty()) {
        out.noModes = true;
        return out;
    }

    std::array<Size, 4> candidates;
    // A 1920x1080 desktop (aspect 1.778) tries 1366x768 first, while 1920x1200 (1.6) starts with
    // 1280x768. Order matters because the first listed size wins.
    if (aspect >= 1.77f && aspect <= 1.78f && desktopWidth > 1366)
        candidates = {{{1366, 768}, {1360, 768}, {1280, 768}, {1280, 800}}};
    else
        candidates = {{{1280, 768}, {1280, 800}, {1366, 768}, {1360, 768}}};
    // Only a 1280x800 desktop can match here, since the first list requires a width above 1366.
    // Its own size then goes first.
    if (Size{desktopWidth, desktopHeight} == candidates[1])
        std::swap(candidates[0], candidates[1]);

    bool found = false;
    for (const Size& c : candidates) {
        if (Listed(modes, c.width, c.height)) {
            out.extraWidth = c.width - 1024;
            out.extraHeight = c.height - 768;
            out.widescreenPatch = true;
            out.log.push_back("DX9:Widescreen patch:" + std::to_string(c.width) + "x" + std::to_string(c.height));
            found = true;
            break;
        }
    }
    if (Listed(modes, 1024, 768)) {
        out.log.push_back("DX9:Widescreen patch fallback allowed");
        out.fallback1024x768Available = true;
    }
    // With no candidate listed, the game area is still widened to 1280x768, but emulated: the back
    // buffer gets a different size, chosen later.
    if (!found) {
        out.widescreenPatch = true;
        out.emulatedWidescreen = true;
        out.extraWidth = 256;
        out.extraHeight = 0;
    }
    if (out.fallback1024x768Available && fallbackForced) {
        out.widescreenPatch = false;
        if (out.emulatedWidescreen) {
            out.emulatedWidescreen = false;
            out.extraWidth = 0;
            out.extraHeight = 0;
        }
    }
    return out;
}

sDisplayModeChoice cDisplayModeRules::ChooseDisplayMode(const sWidescreenPatch& patch, int desktopWidth,
                                                        int desktopHeight,
                                                        const std::vector<plat::DisplayMode>& modes)
{
    sDisplayModeChoice out;
    out.widescreenPatch = patch.widescreenPatch;
    out.emulatedWidescreen = patch.emulatedWidescreen;
    out.extraWidth = patch.extraWidth;
    out.extraHeight = patch.extraHeight;
    if (out.widescreenPatch) {
        out.gameWidth = 1024 + out.extraWidth;
        out.gameHeight = 768 + out.extraHeight;
    }
    out.backBufferWidth = out.gameWidth;
    out.backBufferHeight = out.gameHeight;
    out.usesOffscreenTarget = false;
    if (modes.empty()) {
        out.noModes = true;
        return out;
    }

    // Sizes in order of preference. The -1 entry is a spare slot that the desktop size can push
    // out below.
    std::array<Size, 9> list;
    if (out.emulatedWidescreen)
        list = {{{1440, 900}, {1600, 900}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {1024, 768}, {800, 600},
                 {640, 480}, {-1, -1}}};
    else
        list = {{{1024, 768}, {800, 600}, {1152, 864}, {1280, 960}, {640, 480}, {1600, 1200}, {640, 480},
                 {640, 480}, {-1, -1}}};

    out.portraitMode = false;
    if (desktopWidth < desktopHeight) {
        out.portraitMode = true;
        out.log.push_back("DX9:Portrait mode");
        for (Size& s : list)
            std::swap(s.width, s.height);
    }

    if (out.emulatedWidescreen) {
        Size desktop{desktopWidth, desktopHeight};
        // Moves a listed desktop size to the front: 1920x1080 then precedes 1440x900. The search
        // skips entry 0, which is already first. The copy runs backward because source and target
        // overlap.
        if (std::find(list.begin() + 1, list.begin() + 6, desktop) != list.begin() + 6) {
            std::copy_backward(list.begin(), list.end() - 1, list.end());
            list[0] = desktop;
        }
    }

    bool matched = false;
    for (const Size& s : list) {
        if (s.width > 0 && Listed(modes, s.width, s.height)) {
            out.backBufferWidth = s.width;
            out.backBufferHeight = s.height;
            matched = true;
            break;
        }
    }
    // If this pass fails too, the back buffer keeps the game size set above.
    if (!matched) {
        // Some adapters list a turned display's modes the other way round.
        for (const Size& s : list) {
            if (s.width > 0 && Listed(modes, s.height, s.width)) {
                out.backBufferWidth = s.width;
                out.backBufferHeight = s.height;
                break;
            }
        }
    }

    auto bbIs = [&](int w, int h) { return out.backBufferWidth == w && out.backBufferHeight == h; };
    // A 4:3 back buffer has no room for the emulated width, so the game area returns to 1024x768.
    if (out.emulatedWidescreen && (bbIs(1024, 768) || bbIs(800, 600) || bbIs(1152, 864) || bbIs(640, 480))) {
        out.widescreenPatch = false;
        out.emulatedWidescreen = false;
        out.extraWidth = 0;
        out.extraHeight = 0;
        out.gameWidth = 1024;
        out.gameHeight = 768;
    }
    if (bbIs(1024, 768)) {
        out.usesOffscreenTarget = false;
        out.portraitMode = false;
    } else {
        out.usesOffscreenTarget = true;
    }
    // A real patch overrides the list's pick: with 1366x768 detected, the back buffer equals the
    // game area and needs no off-screen target.
    if (out.widescreenPatch && !out.emulatedWidescreen) {
        out.usesOffscreenTarget = false;
        out.portraitMode = false;
        out.backBufferWidth = 1024 + out.extraWidth;
        out.backBufferHeight = 768 + out.extraHeight;
    }
    return out;
}

// Centres a 4:3 band across the full width. For 768x1024 the band is 576 high, so half is 224 and
// the band runs from 224 to 800. Fractions are cut off at both edges.
plat::Rect cDisplayModeRules::PortraitDestRect(int backBufferWidth, int backBufferHeight)
{
    float half = (static_cast<float>(backBufferHeight) - 0.75f * static_cast<float>(backBufferWidth)) * 0.5f;
    return {0, static_cast<int>(half), backBufferWidth, static_cast<int>(static_cast<float>(backBufferHeight) - half)};
}

// Takes the highest rate listed for the size, never below 60, but returns 0 when that exceeds the
// desktop's rate. With 75 listed, a 75 Hz desktop gives 75 and a 60 Hz desktop gives 0.
int cDisplayModeRules::FullscreenRefreshRate(const std::vector<plat::DisplayMode>& modes, int width, int height,
                                             int desktopRefreshRate)
{
    int best = 60;
    for (const plat::DisplayMode& m : modes)
        if (m.width == width && m.height == height && m.refreshRate > best)
            best = m.refreshRate;
    return best > desktopRefreshRate ? 0 : best;
}
