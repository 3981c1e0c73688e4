/*
 * Checks the in-memory picture and the functions that pad, measure and resize it. The early tests
 * use pictures small enough to work out by hand. The last one compares ResizeImage byte for byte
 * with a slow two-pass filter kept here as the reference, over pseudo-random pictures from a fixed
 * seed. Changing the arithmetic or rounding of either filter can therefore break the match, even
 * where the result looks the same.
 */
#include "platform/gfx/CpuImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using plat::CpuImage;

TEST(CpuImageTest, NextPowerOfTwo)
{
    // Input and expected result. Zero and negative sizes give 1, and a size that is already a
    // power of two stays: 1024 remains 1024 while 1025 goes to 2048.
    const int cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {640, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases) {
        EXPECT_EQ(c[1], plat::NextPowerOfTwo(c[0])) << c[0];
    }
}

TEST(CpuImageTest, PixelsAreBgraBytesTopRowFirst)
{
    CpuImage image = CpuImage::Make(2, 2);
    image.SetArgb(1, 0, 0x11223344);
    const uint8_t expected[4] = {0x44, 0x33, 0x22, 0x11};
    // Offset 4 is the second pixel of the first row, at 4 bytes a pixel. Were the bottom row
    // stored first, it would sit at offset 12.
    EXPECT_EQ(0, std::memcmp(expected, image.pixels.data() + 4, 4));
    EXPECT_EQ(0x11223344u, image.GetArgb(1, 0));
    EXPECT_EQ(0u, image.GetArgb(2, 0)); // outside
    image.SetArgb(-1, 5, 0xFFFFFFFF);  // ignored
    EXPECT_TRUE(CpuImage::Make(0, 3).Empty());
}

// New images take memory without clearing it themselves; memory an earlier image left full of
// colour must still come back transparent, small or large.
TEST(CpuImageTest, NewImagesAreClearEvenInReusedMemory)
{
    // 36 bytes, 16 KB and 4 MB of pixels, as an allocator may treat small and large blocks
    // differently.
    for (const int side : {3, 64, 1024}) {
        for (int round = 0; round < 3; ++round) {
            CpuImage image = CpuImage::Make(side, side);
            ASSERT_EQ(image.pixels.size(), static_cast<size_t>(side) * side * 4);
            EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](uint8_t b) { return b == 0; }))
                << side << " round " << round;
            // Done after the check: the picture is freed at the end of this round full of 0xFF,
            // and the next round may be handed the same memory.
            image.Fill(0xFFFFFFFFu);
        }
    }
    // Copying has to carry the pixels over; the clearing of new pictures must not reach copies.
    CpuImage copy = CpuImage::Make(4, 4);
    copy.Fill(0x80112233u);
    const CpuImage again = copy;
    EXPECT_EQ(again.GetArgb(3, 3), 0x80112233u);
}

TEST(CpuImageTest, PadKeepsThePictureTopLeft)
{
    CpuImage image = CpuImage::Make(3, 2);
    image.Fill(0xFF102030);
    const CpuImage padded = plat::PadImage(image, 4, 4);
    ASSERT_EQ(4, padded.width);
    // The picture's last pixel, followed by the first one to its right and the first one below it,
    // which must be transparent.
    EXPECT_EQ(0xFF102030u, padded.GetArgb(2, 1));
    EXPECT_EQ(0u, padded.GetArgb(3, 1));
    EXPECT_EQ(0u, padded.GetArgb(0, 2));
}

TEST(CpuImageTest, VisibleBoundsHoldEveryPixelWithAlpha)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> pixels; // x, y, alpha; the rest transparent white
        // Right and bottom are one past the last visible pixel: the lone pixel at (3, 2) gives 3,
        // 2, 4, 3.
        plat::Rect expected;
    };
    const Case cases[] = {
        {"nothing visible", {}, {}},
        {"one pixel", {{3, 2, 1}}, {3, 2, 4, 3}},
        {"the corners", {{0, 0, 255}, {7, 5, 9}}, {0, 0, 8, 6}},
        // Later rows reach further left and right than the first: each row's own extent counts.
        {"a diamond", {{4, 1, 255}, {2, 2, 255}, {6, 3, 255}, {4, 4, 255}}, {2, 1, 7, 5}},
        {"a gap between two rows", {{1, 0, 80}, {5, 4, 80}}, {1, 0, 6, 5}},
    };
    for (const Case& c : cases) {
        CpuImage image = CpuImage::Make(8, 6);
        image.Fill(0x00FFFFFFu); // colour without alpha does not count
        // Any alpha above zero counts, which is why the lone pixel has alpha 1.
        for (const auto& p : c.pixels)
            image.SetArgb(p[0], p[1], (uint32_t(p[2]) << 24) | 0x102030u);
        EXPECT_EQ(plat::VisibleBounds(image), c.expected) << c.what;
    }
    EXPECT_EQ(plat::VisibleBounds(CpuImage {}), plat::Rect {});
}

TEST(CpuImageTest, ResizeKeepsTheWholePicture)
{
    CpuImage image = CpuImage::Make(3, 3);
    image.Fill(0xFF000000);
    image.SetArgb(0, 0, 0xFFFF0000);
    image.SetArgb(2, 2, 0xFF0000FF);
    EXPECT_EQ(image.pixels, plat::ResizeImage(image, 3, 3).pixels);

    // Growing to a power of two stretches the picture over all of it: corners stay corners.
    const CpuImage grown = plat::ResizeImage(image, 4, 4);
    // Growing 3 to 4, the first pixel's centre falls at 0.5 * 0.75 - 0.5 = -0.125, before the
    // first source pixel. It is clamped there and takes that colour unmixed; the far corner does
    // the same at 2.125.
    EXPECT_EQ(0xFFFF0000u, grown.GetArgb(0, 0));
    EXPECT_EQ(0xFF0000FFu, grown.GetArgb(3, 3));

    // Shrinking averages; transparent pixels lend no colour.
    CpuImage edge = CpuImage::Make(2, 1);
    edge.SetArgb(0, 0, 0xFFFFFFFF);
    edge.SetArgb(1, 0, 0x00000000);
    // Alpha averages to 127.5 and rounds to 0x80. Colour is weighted by alpha and divided by it
    // again, so it stays white; a plain average would give grey.
    EXPECT_EQ(0x80FFFFFFu, plat::ResizeImage(edge, 1, 1).GetArgb(0, 0));
}

namespace {

// The filter as first written, one float per channel and seven channels a pixel: colour
// weighted by alpha, alpha, plain colour. The resize must give its bytes exactly.
struct ReferenceTap {
    int index;
    // The share of the source pixel in the result. The weights for one destination pixel add up to
    // 1, apart from float rounding.
    float weight;
};

// Lists, for each destination position along one axis, the source positions it reads and their
// weights. Shrinking averages the source span under the pixel; growing blends the two nearest
// source pixels. Width and height use it separately.
std::vector<std::vector<ReferenceTap>> ReferenceTaps(int sourceCount, int destCount)
{
    std::vector<std::vector<ReferenceTap>> all(static_cast<size_t>(destCount));
    const double scale = static_cast<double>(sourceCount) / destCount;
    for (int i = 0; i < destCount; ++i) {
        std::vector<ReferenceTap>& taps = all[static_cast<size_t>(i)];
        if (scale >= 1.0) {
            const double begin = i * scale;
            const double end = begin + scale;
            std::vector<double> overlaps;
            double total = 0.0;
            // Walks the source pixels the span touches. For 3 to 2 the scale is 1.5, so pixel 0
            // covers 0 to 1.5: source 0 overlaps by 1 and source 1 by 0.5, giving weights 2/3 and
            // 1/3.
            for (int s = static_cast<int>(std::floor(begin)); s < end && s < sourceCount; ++s) {
                const double overlap = std::min<double>(s + 1, end) - std::max<double>(s, begin);
                // Drops slivers that exist just because the span's ends were rounded.
                if (overlap > 1e-9) {
                    taps.push_back({s, 0.0f});
                    // The overlap is rounded to float here while the total adds up the doubles.
                    // The order of rounding is part of the exact result, so keep it.
                    overlaps.push_back(static_cast<float>(overlap));
                    total += overlap;
                }
            }
            for (size_t k = 0; k < taps.size(); ++k)
                taps[k].weight = static_cast<float>(overlaps[k] / total);
        } else {
            // Lines up pixel centres, not corners. For 2 to 4, pixel 1 has its centre at 1.5 * 0.5
            // - 0.5 = 0.25, so it takes 0.75 of source 0 and 0.25 of source 1.
            const double centre = (i + 0.5) * scale - 0.5;
            const int s0 = static_cast<int>(std::floor(centre));
            const double f = centre - s0;
            const int a = std::clamp(s0, 0, sourceCount - 1);
            const int b = std::clamp(s0 + 1, 0, sourceCount - 1);
            // At the borders both neighbours clamp to the same pixel, and a centre right on a
            // pixel needs no second one. Either way a single tap of full weight remains.
            if (a == b || f <= 0.0)
                taps.push_back({f <= 0.0 ? a : b, 1.0f});
            else
                taps = {{a, static_cast<float>(1.0 - f)}, {b, static_cast<float>(f)}};
        }
    }
    return all;
}

// Resizes across first, into rows of the new width and old height, then down. Values stay floats
// between the passes and are rounded once at the end; rounding after the first pass would change
// the bytes.
CpuImage ReferenceResize(const CpuImage& source, int width, int height)
{
    using Pixel = std::array<float, 7>;
    auto channels = [&](int x, int y) {
        const uint32_t argb = source.GetArgb(x, y);
        const float b = argb & 0xFF, g = (argb >> 8) & 0xFF, r = (argb >> 16) & 0xFF, alpha = argb >> 24;
        const float a = (argb >> 24) / 255.0f;
        // The first three are colour times alpha, with alpha scaled to 0..1; then alpha as 0..255;
        // then colour as stored.
        return Pixel {b * a, g * a, r * a, alpha, b, g, r};
    };
    const auto tx = ReferenceTaps(source.width, width);
    const auto ty = ReferenceTaps(source.height, height);
    std::vector<std::vector<Pixel>> rows(static_cast<size_t>(source.height), std::vector<Pixel>(width));
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            if (width == source.width) {
                rows[y][x] = channels(x, y);
                continue;
            }
            Pixel acc {};
            for (const ReferenceTap& t : tx[x]) {
                const Pixel p = channels(t.index, y);
                for (int c = 0; c < 7; ++c)
                    acc[c] += t.weight * p[c];
            }
            rows[y][x] = acc;
        }
    // Rounds half up. The cast cuts off the fraction, which works because the values are not
    // negative, and the cap catches sums that land slightly above 255.
    auto toByte = [](float v) { return static_cast<uint32_t>(std::min(static_cast<int>(v + 0.5f), 255)); };
    CpuImage out = CpuImage::Make(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Pixel in {};
            if (height == source.height) {
                in = rows[y][x];
            } else {
                for (const ReferenceTap& t : ty[y])
                    for (int c = 0; c < 7; ++c)
                        in[c] += t.weight * rows[t.index][x][c];
            }
            const float alpha = in[3];
            uint32_t b = toByte(in[4]), g = toByte(in[5]), r = toByte(in[6]);
            // With almost no alpha the weighted colour cannot be divided back, so the plain
            // average stands and a clear pixel keeps a colour. Otherwise the division undoes the
            // weighting: 200 under alpha 127.5 is held as 100, and times 2 is 200 again.
            if (alpha > 0.5f) {
                const float scale = 255.0f / alpha;
                b = toByte(in[0] * scale);
                g = toByte(in[1] * scale);
                r = toByte(in[2] * scale);
            }
            out.SetArgb(x, y, (toByte(alpha) << 24) | (r << 16) | (g << 8) | b);
        }
    return out;
}

} // namespace

// Pictures of every kind of alpha, grown to a power of two as textures are, shrunk, and grown
// along one axis while shrinking or keeping the other: the same bytes as the plain filter.
TEST(CpuImageTest, ResizeGivesThePlainFiltersBytes)
{
    enum class Alpha { Opaque, Faint, WithHoles };
    struct Case {
        int width, height, toWidth, toHeight;
        Alpha alpha;
    };
    const Case cases[] = {
        {300, 200, 512, 256, Alpha::Opaque},
        {300, 200, 512, 256, Alpha::WithHoles},
        {300, 200, 512, 256, Alpha::Faint},
        {97, 61, 33, 20, Alpha::WithHoles},
        {97, 61, 33, 20, Alpha::Opaque},
        {100, 37, 128, 37, Alpha::WithHoles},
        {37, 100, 37, 128, Alpha::Faint},
        {200, 30, 64, 64, Alpha::WithHoles},
        {3, 1, 1, 1, Alpha::WithHoles},
        {1, 1, 4, 4, Alpha::Opaque},
        {5, 7, 8, 8, Alpha::WithHoles},
        // Large enough to be resized in bands on several threads.
        {700, 500, 1024, 1024, Alpha::WithHoles},
        {900, 600, 1024, 600, Alpha::Opaque},
    };
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same pictures on each run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const Case& c : cases) {
        CpuImage picture = CpuImage::Make(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Takes the high 24 bits, since the low bits of such a generator repeat after
                // short periods.
                const uint32_t colour = next() >> 8;
                uint32_t alpha = 255;
                if (c.alpha == Alpha::Faint)
                    alpha = 1 + (next() >> 24) % 4;
                else if (c.alpha == Alpha::WithHoles)
                    alpha = (x / 7 + y / 5) % 3 == 0 ? 0 : (next() >> 24);
                picture.SetArgb(x, y, (alpha << 24) | colour);
            }
        const CpuImage fast = plat::ResizeImage(picture, c.toWidth, c.toHeight);
        const CpuImage plain = ReferenceResize(picture, c.toWidth, c.toHeight);
        ASSERT_EQ(c.toWidth, fast.width);
        ASSERT_EQ(c.toHeight, fast.height);
        // Compared inside EXPECT_TRUE, so a mismatch prints the case and not two whole pixel
        // buffers.
        EXPECT_TRUE(fast.pixels == plain.pixels) << c.width << " x " << c.height << " to " << c.toWidth << " x "
                                                 << c.toHeight << ", alpha case " << static_cast<int>(c.alpha);
    }
}
