#include "platform/video/YuvConverter.h"

#include <gtest/gtest.h>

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
