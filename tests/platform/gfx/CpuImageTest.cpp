#include "platform/gfx/CpuImage.h"

#include <gtest/gtest.h>

#include <cstring>

using plat::CpuImage;

TEST(CpuImageTest, NextPowerOfTwo)
{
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
    EXPECT_EQ(0, std::memcmp(expected, image.pixels.data() + 4, 4));
    EXPECT_EQ(0x11223344u, image.GetArgb(1, 0));
    EXPECT_EQ(0u, image.GetArgb(2, 0)); // outside
    image.SetArgb(-1, 5, 0xFFFFFFFF);  // ignored
    EXPECT_TRUE(CpuImage::Make(0, 3).Empty());
}

TEST(CpuImageTest, PadKeepsThePictureTopLeft)
{
    CpuImage image = CpuImage::Make(3, 2);
    image.Fill(0xFF102030);
    const CpuImage padded = plat::PadImage(image, 4, 4);
    ASSERT_EQ(4, padded.width);
    EXPECT_EQ(0xFF102030u, padded.GetArgb(2, 1));
    EXPECT_EQ(0u, padded.GetArgb(3, 1));
    EXPECT_EQ(0u, padded.GetArgb(0, 2));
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
    EXPECT_EQ(0xFFFF0000u, grown.GetArgb(0, 0));
    EXPECT_EQ(0xFF0000FFu, grown.GetArgb(3, 3));

    // Shrinking averages; transparent pixels lend no colour.
    CpuImage edge = CpuImage::Make(2, 1);
    edge.SetArgb(0, 0, 0xFFFFFFFF);
    edge.SetArgb(1, 0, 0x00000000);
    EXPECT_EQ(0x80FFFFFFu, plat::ResizeImage(edge, 1, 1).GetArgb(0, 0));
}
