#pragma once
#include "platform/gfx/GfxTypes.h"

#include <string>
#include <vector>

// The display-mode decisions of the graphics device as plain functions of the desktop, the
// adapter's mode list and the settings, so they can be checked case by case. Log lines are
// returned in order; the device writes them.

struct sWidescreenPatch {
    bool widescreenPatch = false;
    bool emulatedWidescreen = false; // no listed widescreen mode: 1280 x 768 through the off-screen target
    bool fallback1024x768Available = false;
    int extraWidth = 0;
    int extraHeight = 0;
    bool noModes = false; // the adapter listed nothing (an error report)
    std::vector<std::string> log;
};

struct sDisplayModeChoice {
    bool widescreenPatch = false;
    bool emulatedWidescreen = false;
    int extraWidth = 0;
    int extraHeight = 0;
    int gameWidth = 1024;
    int gameHeight = 768;
    int backBufferWidth = 1024;
    int backBufferHeight = 768;
    bool usesOffscreenTarget = false;
    bool portraitMode = false;
    bool noModes = false;
    std::vector<std::string> log;
};

class cDisplayModeRules {
public:
    static sWidescreenPatch DetectWidescreenPatch(int desktopWidth, int desktopHeight,
                                                  const std::vector<plat::DisplayMode>& modes, bool fallbackForced);
    // Back-buffer size, off-screen use and portrait mode for the patch decided before.
    static sDisplayModeChoice ChooseDisplayMode(const sWidescreenPatch& patch, int desktopWidth, int desktopHeight,
                                                const std::vector<plat::DisplayMode>& modes);
    // The 4:3 band across the full width of a portrait back buffer, centred vertically.
    static plat::Rect PortraitDestRect(int backBufferWidth, int backBufferHeight);
    // The best refresh rate of the modes of this size (at least 60), or 0 (the adapter's
    // default) when it is above the desktop's current rate.
    static int FullscreenRefreshRate(const std::vector<plat::DisplayMode>& modes, int width, int height,
                                     int desktopRefreshRate);
};
