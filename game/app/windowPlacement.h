#pragma once
#include "platform/os/Rect.h"

#include <optional>

struct sWindowPosition {
    int x = 0;
    int y = 0;
};

// Where the window of width x height goes when the settings ask for (x, y): never left of or
// above 0, and within the desktop when its extent is known, else within the 16-bit coordinates
// the window messages carry. A profile from a larger screen, or a damaged one, then neither
// hides the window nor overflows the sums of position and size.
sWindowPosition PlaceWindow(int x, int y, int width, int height, const std::optional<plat::Rect>& desktop);
