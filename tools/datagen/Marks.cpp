/*
 * Paints small symbols straight into BGRA pixels, working out each pixel's colour from geometry at
 * its centre rather than from stored pictures. The tick box blends its ink into pixels that are
 * already visible, so it needs a painted background. The hot spot dot and the arrow overwrite
 * colour and alpha instead. Both ways of writing skip coordinates outside the image, so a symbol
 * may hang over an edge. The cursor painter combines the arrow test with the dot and draws the dot
 * last.
 */
#include "tools/datagen/Marks.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

// Distance from the point to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    // Projects the point onto the line and clamps the result to the ends. The value called length
    // is the squared length, which is what the division needs. A segment of zero length gives t =
    // 0, the distance to a.
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0.0;
    const double cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

// Tints an opaque pixel towards the colour by the cover (0..1).
void Tint(plat::CpuImage& image, int x, int y, Rgb colour, double cover)
{
    if (cover <= 0 || !image.Contains(x, y))
        return;
    uint8_t* p = image.Row(y) + x * 4;
    if (p[3] == 0)
        return;
    // Cover above 1 counts as 1. Ink 0 at cover 0.5 turns a channel of 200 into 100.
    const double keep = 1.0 - std::min(cover, 1.0);
    p[0] = static_cast<uint8_t>(std::lround(colour.b * (1.0 - keep) + p[0] * keep));
    p[1] = static_cast<uint8_t>(std::lround(colour.g * (1.0 - keep) + p[1] * keep));
    p[2] = static_cast<uint8_t>(std::lround(colour.r * (1.0 - keep) + p[2] * keep));
}

void Set(plat::CpuImage& image, int x, int y, Rgb c, int alpha)
{
    if (!image.Contains(x, y))
        return;
    uint8_t* p = image.Row(y) + x * 4;
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
    p[3] = static_cast<uint8_t>(alpha);
}

} // namespace

void DrawTickBox(plat::CpuImage& image, int left, int top, int size, bool ticked, Rgb ink)
{
    if (size < 4)
        return;
    // The outline's centre line runs half a stroke inside the square, so no ink is lost outside
    // it. With size 20 the stroke is 2 and lo is 1: pixel centres 0.5 and 1.5 get full cover, and
    // 2.5 gets none.
    const double stroke = std::max(1.5, size / 10.0);
    const double lo = stroke / 2, hi = size - stroke / 2;
    // The tick: down from the left to a point low in the box, then up to the top right.
    const double tick[3][2] = {{size * 0.22, size * 0.52}, {size * 0.42, size * 0.74}, {size * 0.80, size * 0.24}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // The outline: how far the pixel centre lies from the nearest side of the square.
            const double inside = std::min({px - lo, hi - px, py - lo, hi - py});
            double cover = std::clamp(stroke / 2 + 0.5 - std::abs(inside), 0.0, 1.0);
            if (ticked) {
                const double d = std::min(SegmentDistance(px, py, tick[0][0], tick[0][1], tick[1][0], tick[1][1]),
                                          SegmentDistance(px, py, tick[1][0], tick[1][1], tick[2][0], tick[2][1]));
                // The larger cover wins instead of the sum, so ink is not applied twice where tick
                // and outline meet.
                cover = std::max(cover, std::clamp(stroke * 0.7 + 0.5 - d, 0.0, 1.0));
            }
            Tint(image, left + x, top + y, ink, cover);
        }
    }
}

void DrawHotspot(plat::CpuImage& image, int x, int y)
{
    constexpr int kRadius = 4;
    for (int dy = -kRadius; dy <= kRadius; ++dy) {
        for (int dx = -kRadius; dx <= kRadius; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 > kRadius * kRadius)
                continue;
            // Squared distances up to 4 take the dot's colour; those from there to 16 form the
            // black ring.
            Set(image, x + dx, y + dy, d2 <= (kRadius - 2) * (kRadius - 2) ? kHotspotColour : Rgb{0, 0, 0}, 255);
        }
    }
}

bool InsideArrow(int x, int y, double scale)
{
    static const double kPoints[][2] = {{0, 0}, {0, 24}, {6, 18}, {10, 27}, {14, 25}, {10, 17}, {17, 17}};
    constexpr int n = sizeof kPoints / sizeof kPoints[0];
    if (scale <= 0)
        return false;
    const double px = (x + 0.5) / scale, py = (y + 0.5) / scale;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double xi = kPoints[i][0], yi = kPoints[i][1], xj = kPoints[j][0], yj = kPoints[j][1];
        // Even-odd rule: each edge crossed to the right of the point flips the answer. The first
        // test rejects horizontal edges, such as the one from (10, 17) to (17, 17), before the
        // division by yj - yi.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

plat::CpuImage PaintCursor(int hotX, int hotY, Rgb colour, int alpha)
{
    constexpr int kSize = 32;
    plat::CpuImage image = plat::CpuImage::Make(kSize, kSize);
    // The tighter of the two directions sets the size: a hot spot at (16, 16) gives min(0.89,
    // 0.57) = 0.57. The floor of 0.4 keeps the arrow recognisable near the far edges, where the
    // picture then cuts it.
    const double scale = std::clamp(std::min((kSize - hotX) / 18.0, (kSize - hotY) / 28.0), 0.4, 1.0);
    auto inside = [&](int x, int y) { return InsideArrow(x - hotX, y - hotY, scale); };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!inside(x, y))
                continue;
            // Pixels on the picture's border count as edge too, so an arrow that is cut off still
            // has a closed outline.
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)
                || x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            Set(image, x, y, edge ? Rgb{0, 0, 0} : colour, alpha);
        }
    }
    DrawHotspot(image, hotX, hotY);
    return image;
}

} // namespace datagen
