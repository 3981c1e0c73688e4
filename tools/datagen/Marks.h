#pragma once
#include "platform/gfx/CpuImage.h"
#include "tools/datagen/LabelPainter.h"

// Symbols drawn on placeholder pictures where a file name alone does not say what a thing is:
// tick boxes, and the dot that shows where a pointer picture points.
namespace datagen {

// The colour of the pointer's dot.
constexpr Rgb kHotspotColour{230, 30, 30};

// A square outline (and a tick inside it when ticked) tinted onto the opaque pixels of the
// square; alpha does not change.
void DrawTickBox(plat::CpuImage& image, int left, int top, int size, bool ticked, Rgb ink);

// An opaque dot in a dark ring centred on the pixel (x, y): the point a pointer picture points at.
void DrawHotspot(plat::CpuImage& image, int x, int y);

// Whether the pixel (x, y) lies in an arrow whose tip is at (0, 0), pointing up and left,
// about 18 x 28 pixels at scale 1.
bool InsideArrow(int x, int y, double scale);

// A 32 x 32 system pointer: the arrow with its tip on the hot spot (made smaller where the
// picture's edge would cut it) and the dot on the hot spot.
plat::CpuImage PaintCursor(int hotX, int hotY, Rgb colour, int alpha);

} // namespace datagen
