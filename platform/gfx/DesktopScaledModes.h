#pragma once
#include "platform/gfx/GfxTypes.h"

#include <vector>

// The modes a full-screen window can show: the display's own, and the common PC sizes that fit
// inside the desktop, which a full-screen window shows scaled up to the whole desktop (as
// drivers elsewhere list GPU-scaled modes). Many Linux displays list the desktop mode alone
// (Xvfb, Wayland, X servers whose outputs offer one mode); without these sizes a game area
// smaller than the desktop would find no mode of its own and never fit in a window.
namespace plat {

// The display's modes followed by every common size (exchanged on a portrait desktop) that is
// no larger than the desktop and not listed yet, at the desktop's refresh rate and format.
std::vector<DisplayMode> WithDesktopScaledModes(const DisplayMode& desktop, std::vector<DisplayMode> modes);

} // namespace plat
