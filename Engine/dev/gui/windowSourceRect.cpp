/*
 * Narrows a window to part of its texture by rounding the pixel edges to even values, turning them
 * into fractions of the window's current size, then resizing the window and setting its corner
 * coordinates. Cropping builds on this: it derives the right and bottom edges from the texture
 * size, applies the rectangle, then moves the window. Both round through the same helper, so the
 * shift matches the edges really shown.
 */
#include "Engine/dev/gui/windowSourceRect.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cWindow.h"

namespace {

constexpr const char* kSource = "utils2";

// Report sites.
enum : int {
    kLineNullWindow = 133,
    kLineEmptyWindow = 141,
    kLineNegativeSize = 147,
    kLineCropNullWindow = 176,
};

// Rounds towards the larger value: 7 becomes 8 and -3 becomes -2. The remainder of a negative odd
// number is -1, hence the test against 0 and not 1.
int EvenUp(int value)
{
    return value % 2 != 0 ? value + 1 : value;
}

struct sEvenRect {
    int left;
    int top;
    int right;
    int bottom;
};

sEvenRect Evened(int left, int top, int right, int bottom)
{
    return {EvenUp(left), EvenUp(top), EvenUp(right), EvenUp(bottom)};
}

} // namespace

bool setWindowSourceRect(cWindow* window, int left, int top, int right, int bottom)
{
    if (!window) {
        ReportErrorLine(kSource, kLineNullWindow);
        return false;
    }
    const sEvenRect r = Evened(left, top, right, bottom);
    const Vec2 size = pixelSizeToWorld(r.right - r.left, r.bottom - r.top);
    if (size.x < 0.0f || size.y < 0.0f) {
        ReportErrorLine(kSource, kLineNegativeSize);
        return false;
    }
    // The texture coordinates are fractions of the window's current size.
    const Vec2 current = *window->GetSize();
    // Both values are divisors below, so zero has to be refused too.
    if (current.x <= 0.0f || current.y <= 0.0f) {
        ReportErrorLine(kSource, kLineEmptyWindow);
        return false;
    }
    const Vec2 origin = pixelSizeToWorld(r.left, r.top);
    const float uLeft = origin.x / current.x;
    const float vTop = origin.y / current.y;
    const float uRight = uLeft + size.x / current.x;
    const float vBottom = vTop + size.y / current.y;

    // The fractions refer to the size before this call, so they are worked out first.
    window->SetSizeKeepCentre(size);
    // Corners run bottom left, top left, bottom right, top right, and v grows downwards.
    window->SetCornerUV(0, {uLeft, vBottom});
    window->SetCornerUV(1, {uLeft, vTop});
    window->SetCornerUV(2, {uRight, vBottom});
    window->SetCornerUV(3, {uRight, vTop});
    return true;
}

bool cropWindow(cWindow* window, int left, int top, int rightMargin, int bottomMargin)
{
    if (!window) {
        ReportErrorLine(kSource, kLineCropNullWindow);
        return false;
    }
    // Copied before the resize, which works about the centre and not about this position.
    const Vec2 kept = *window->GetPosition();
    Vec2 textureSize{0.0f, 0.0f};
    if (cTexture* texture = window->GetTexture())
        textureSize = texture->GetSize();
    // A texture 256 wide with a right margin of 20 gives a right edge of 236.
    const int right = static_cast<int>(textureSize.x) - rightMargin;
    const int bottom = static_cast<int>(textureSize.y) - bottomMargin;
    if (!setWindowSourceRect(window, left, top, right, bottom))
        return false;
    // The first texel shown is the evened edge; put it where it was drawn before.
    const sEvenRect r = Evened(left, top, right, bottom);
    const Vec2 shift = pixelSizeToWorld(r.left, r.top);
    // Pixel rows count downwards while world y points up, so y is subtracted. A left of 11 shifts
    // by 12 pixels, the rounded edge.
    window->SetPosition({kept.x + shift.x, kept.y - shift.y});
    return true;
}
