#include "platform/video/YuvConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using plat::ConvertYuvToBgra;
using plat::YuvPicture;

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Reference(int y, int cb, int cr)
{
    const double l = 1.164383 * (y - 16);
    return {l + 1.596027 * (cr - 128), l - 0.391762 * (cb - 128) - 0.812968 * (cr - 128), l + 2.017232 * (cb - 128)};
}

int Clamp(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

TEST(YuvConverter, KnownColours)
{
    struct Case {
        int y, cb, cr;
        int r, g, b;
    };
    const Case cases[] = {{16, 128, 128, 0, 0, 0}, {235, 128, 128, 255, 255, 255}, {126, 128, 128, 128, 128, 128},
        {81, 90, 240, 255, 0, 0}, {145, 54, 34, 0, 255, 0}, {41, 240, 110, 0, 0, 255}, {0, 0, 0, 0, 135, 0},
        {255, 255, 255, 255, 125, 255}};
    for (const Case& c : cases) {
        uint8_t yv = static_cast<uint8_t>(c.y), cb = static_cast<uint8_t>(c.cb), cr = static_cast<uint8_t>(c.cr);
        YuvPicture p;
        p.y = {&yv, 1};
        p.cb = {&cb, 1};
        p.cr = {&cr, 1};
        p.chromaShiftX = p.chromaShiftY = 0;
        uint8_t out[4];
        ConvertYuvToBgra(p, 1, 1, -1, out, 4);
        EXPECT_NEAR(out[2], c.r, 2) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_NEAR(out[1], c.g, 2) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_NEAR(out[0], c.b, 2) << c.y << "," << c.cb << "," << c.cr;
        EXPECT_EQ(out[3], 255);
    }
}

// Every luma and chroma sample distinct: each output pixel must come from the samples at
// its frame position, for every subsampling, odd picture offsets and bottom-up planes.
TEST(YuvConverter, PicksTheSamplesAtEachPixelsFramePosition)
{
    const int frameW = 16, frameH = 12;
    for (int format = 0; format < 3; ++format) {
        const int sx = format == 2 ? 0 : 1;
        const int sy = format == 0 ? 1 : 0;
        for (bool bottomUp : {false, true}) {
            const int cw = frameW >> sx, ch = frameH >> sy;
            std::vector<uint8_t> y(frameW * frameH), cb(cw * ch), cr(cw * ch);
            for (size_t i = 0; i < y.size(); ++i)
                y[i] = static_cast<uint8_t>(30 + (i * 7) % 190);
            for (size_t i = 0; i < cb.size(); ++i) {
                cb[i] = static_cast<uint8_t>(60 + (i * 11) % 130);
                cr[i] = static_cast<uint8_t>(200 - (i * 13) % 130);
            }
            auto plane = [&](std::vector<uint8_t>& v, int w, int h) -> plat::YuvPlane {
                if (!bottomUp)
                    return {v.data(), w};
                // Same rows stored last-first, walked with a negative stride.
                std::vector<uint8_t> flipped(v.size());
                for (int r = 0; r < h; ++r)
                    std::copy_n(v.begin() + r * w, w, flipped.begin() + (h - 1 - r) * w);
                v.swap(flipped);
                return {v.data() + (h - 1) * w, -w};
            };
            std::vector<uint8_t> y0 = y, cb0 = cb, cr0 = cr; // top-down originals
            YuvPicture p;
            p.y = plane(y, frameW, frameH);
            p.cb = plane(cb, cw, ch);
            p.cr = plane(cr, cw, ch);
            p.chromaShiftX = sx;
            p.chromaShiftY = sy;
            p.picX = 3;
            p.picY = 1;
            const int w = 11, h = 9;
            std::vector<uint8_t> out(static_cast<size_t>(w) * 4 * h + 8, 0xEE);
            ConvertYuvToBgra(p, w, h, -1, out.data(), w * 4 + 8 / h);
            const int stride = w * 4 + 8 / h;
            for (int row = 0; row < h; ++row)
                for (int x = 0; x < w; ++x) {
                    const int fx = x + 3, fy = row + 1;
                    const size_t ci = static_cast<size_t>((fy >> sy) * cw + (fx >> sx));
                    const Rgb want = Reference(y0[static_cast<size_t>(fy * frameW + fx)], cb0[ci], cr0[ci]);
                    const uint8_t* px = out.data() + row * stride + x * 4;
                    ASSERT_NEAR(px[2], Clamp(want.r), 1) << format << bottomUp << " " << x << "," << row;
                    ASSERT_NEAR(px[1], Clamp(want.g), 1) << format << bottomUp << " " << x << "," << row;
                    ASSERT_NEAR(px[0], Clamp(want.b), 1) << format << bottomUp << " " << x << "," << row;
                }
        }
    }
}

TEST(YuvConverter, AlphaIsTheMaskLumaStretchedToFullRange)
{
    // One row: picture of 4 pixels, then its 4-pixel mask.
    uint8_t y[8] = {100, 100, 100, 100, 16, 126, 235, 5};
    uint8_t c[8] = {128, 128, 128, 128, 128, 128, 128, 128};
    YuvPicture p;
    p.y = {y, 8};
    p.cb = {c, 8};
    p.cr = {c, 8};
    p.chromaShiftX = 0;
    p.chromaShiftY = 0;
    uint8_t out[16];
    ConvertYuvToBgra(p, 4, 1, 4, out, 16);
    EXPECT_EQ(out[3], 0);
    EXPECT_NEAR(out[7], 128, 1);
    EXPECT_EQ(out[11], 255);
    EXPECT_EQ(out[15], 0); // below video black
    EXPECT_NEAR(out[2], Clamp(Reference(100, 128, 128).r), 1);
}

} // namespace

namespace {

// The converter's fixed-point formulas, one pixel at a time: every way through the converter
// (sixteen pixels at once, and the pixels left over) must give exactly these bytes.
uint32_t FixedPoint(int y, int cb, int cr, int mask)
{
    auto c8 = [](int v) { return static_cast<uint32_t>(std::clamp(v >> 8, 0, 255)); };
    const int l = 298 * y + 128 - 298 * 16;
    const uint32_t a = mask < 0 ? 255u : c8(298 * mask + 128 - 298 * 16);
    return c8(l + 516 * (cb - 128)) | c8(l - 100 * (cb - 128) - 208 * (cr - 128)) << 8 | c8(l + 409 * (cr - 128)) << 16
           | a << 24;
}

// Every instruction set the processor offers, from plain code up (the widest is the one the
// converter picks by itself, so the narrower ones are reached only here).
std::vector<plat::YuvSimd> SimdLevels()
{
    std::vector<plat::YuvSimd> levels;
    for (const plat::YuvSimd s :
        {plat::YuvSimd::None, plat::YuvSimd::Sse2, plat::YuvSimd::Avx2})
        if (s <= plat::BestYuvSimd())
            levels.push_back(s);
    return levels;
}

TEST(YuvConverter, EverySampleCombinationGivesTheFixedPointResultExactly)
{
    // 256 rows of 512 + 32 + 16 + 3 pixels: chroma column c and row r hold cb = c and cr = r,
    // so every (cb, cr) pair is met, with luma running through all values along each row and
    // from phase to phase; the mask beside the picture is other luma. The odd width leaves
    // pixels for every narrower way (32, 16 and 1 at a time) at every picture offset.
    const int width = 512 + 32 + 16 + 3;
    for (const plat::YuvSimd simd : SimdLevels())
    for (const int phase : {0, 85, 170})
    for (const int picX : {0, 1}) {
        for (const int shiftX : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "simd " << static_cast<int>(simd) << ", picX " << picX
                                            << ", chroma shift " << shiftX << ", phase " << phase);
            const int frameW = 2 * (width + picX) + 2; // room for the mask beside the picture
            const int chromaW = shiftX ? (frameW + 1) / 2 : frameW;
            std::vector<uint8_t> yp(static_cast<size_t>(frameW) * 256), cb(static_cast<size_t>(chromaW) * 256),
                cr(cb.size());
            for (int row = 0; row < 256; ++row) {
                for (int x = 0; x < frameW; ++x)
                    yp[size_t(row) * frameW + x] = static_cast<uint8_t>(x * 3 + row + phase);
                for (int c = 0; c < chromaW; ++c) {
                    cb[size_t(row) * chromaW + c] = static_cast<uint8_t>(c);
                    cr[size_t(row) * chromaW + c] = static_cast<uint8_t>(row);
                }
            }
            YuvPicture p;
            p.y = {yp.data(), frameW};
            p.cb = {cb.data(), chromaW};
            p.cr = {cr.data(), chromaW};
            p.chromaShiftX = shiftX;
            p.chromaShiftY = 0;
            p.picX = picX;
            for (const int maskOffset : {-1, width + picX}) {
                std::vector<uint32_t> out(static_cast<size_t>(width) * 256);
                plat::ConvertYuvToBgraUsing(simd, p, width, 256, maskOffset, reinterpret_cast<uint8_t*>(out.data()),
                    width * 4);
                int wrong = 0;
                for (int row = 0; row < 256 && wrong < 5; ++row)
                    for (int x = 0; x < width && wrong < 5; ++x) {
                        const int fx = picX + x;
                        const int c = fx >> shiftX;
                        const int mask = maskOffset < 0 ? -1 : yp[size_t(row) * frameW + fx + maskOffset];
                        const uint32_t want = FixedPoint(yp[size_t(row) * frameW + fx], cb[size_t(row) * chromaW + c],
                                                         cr[size_t(row) * chromaW + c], mask);
                        const uint32_t got = out[size_t(row) * width + x];
                        if (got != want) {
                            ++wrong;
                            ADD_FAILURE() << "row " << row << " x " << x << " mask " << maskOffset << ": " << std::hex
                                          << got << " instead of " << want;
                        }
                    }
            }
        }
    }
}

} // namespace
