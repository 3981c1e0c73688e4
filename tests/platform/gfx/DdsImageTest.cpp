/*
 * Builds DDS files in memory from a header and hand-made pixel data, decodes them and checks
 * single pixels. Block-compressed formats come first, then uncompressed masks and mip levels, then
 * files that must be refused. Tests of good files go through the general image decoder, which has
 * to recognise the format itself, while the refusal and damage tests call the DDS decoder
 * directly. The expected values follow from the endpoint, index and mask arithmetic of the format.
 */
#include "platform/gfx/DdsImage.h"
#include "platform/gfx/ImageDecoder.h"
#include "support/ImageTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plat::DecodeDds;
using plat::ImageError;
using testsupport::Concat;
using testsupport::DdsHeader;
using testsupport::Dxt3AlphaBlock;
using testsupport::Dxt5AlphaBlock;
using testsupport::DxtColourBlock;

namespace {

// Endpoint colours with 5 bits of red, 6 of green and 5 of blue, from the top down: 0xF800 is the
// five red bits and 0x001F the five blue ones.
constexpr uint16_t kWhite565 = 0xFFFF;
constexpr uint16_t kBlack565 = 0x0000;
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

// Pixel format flags of the DDS header. The first says that a colour format has alpha too; the
// second marks a format that is alpha alone.
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;

// Index of pixel (x, y) in a 4x4 block.
constexpr int kRamp[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

plat::ImageResult Decode(const std::vector<uint8_t>& bytes)
{
    // Through the dispatcher, as the game loads them.
    return plat::DecodeImageMemory(bytes);
}

} // namespace

TEST(DdsImageTest, Dxt1FourColourBlockInterpolatesThirds)
{
    // White is the larger endpoint as a number, which selects four colours. With the ramp, column
    // x shows palette entry x in all four rows: c0, c1, two thirds of c0, one third of c0. 255 * 2
    // / 3 is 170, or 0xAA.
    const auto file = DdsHeader::Compressed("DXT1", 4, 4).Bytes(DxtColourBlock(kWhite565, kBlack565, kRamp));
    const auto r = Decode(file);
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(plat::ImageFormat::Dds, r.format);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(0xFFFFFFFFu, r.image.GetArgb(0, y));
        EXPECT_EQ(0xFF000000u, r.image.GetArgb(1, y));
        EXPECT_EQ(0xFFAAAAAAu, r.image.GetArgb(2, y)); // 2/3 white
        EXPECT_EQ(0xFF555555u, r.image.GetArgb(3, y)); // 1/3 white
    }
}

TEST(DdsImageTest, Dxt1ThreeColourBlockHasOneBitAlpha)
{
    // c0 <= c1 selects three colours and transparent black.
    const auto file = DdsHeader::Compressed("DXT1", 4, 4).Bytes(DxtColourBlock(kBlue565, kRed565, kRamp));
    const auto r = Decode(file);
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(0xFF0000FFu, r.image.GetArgb(0, 0));
    EXPECT_EQ(0xFFFF0000u, r.image.GetArgb(1, 0));
    // Entry 2 is the midpoint of blue and red. Half of 255 is 127.5, so the check leaves room for
    // rounding either way.
    const uint32_t half = r.image.GetArgb(2, 0);
    EXPECT_EQ(0xFFu, half >> 24);
    EXPECT_NEAR(0x80, (half >> 16) & 0xFF, 1);
    EXPECT_EQ(0u, (half >> 8) & 0xFF);
    EXPECT_NEAR(0x80, half & 0xFF, 1);
    // Entry 3 is black with alpha 0 in this mode, not a fourth blend.
    EXPECT_EQ(0x00000000u, r.image.GetArgb(3, 0));
}

TEST(DdsImageTest, Dxt1BlocksLandInPlaceAndEdgesAreCropped)
{
    // 6 x 5 pixels: 2 x 2 blocks, the right and bottom ones partly outside.
    const int allZero[16] = {};
    // Blocks are stored left to right, then down: red, blue, white and a near black. Index 0
    // throughout makes a block one flat colour, so a misplaced block shows at once.
    const auto file = DdsHeader::Compressed("DXT1", 6, 5).Bytes(
        Concat({DxtColourBlock(kRed565, kBlack565, allZero), DxtColourBlock(kBlue565, kBlack565, allZero),
                DxtColourBlock(kWhite565, kBlack565, allZero), DxtColourBlock(kBlack565 + 1, kBlack565, allZero)}));
    const auto r = Decode(file);
    ASSERT_TRUE(r.Ok()) << r.message;
    ASSERT_EQ(6, r.image.width);
    ASSERT_EQ(5, r.image.height);
    // Pixels of the padded 8 x 8 area that lie outside the picture are not kept.
    EXPECT_EQ(6u * 5u * 4u, r.image.pixels.size());
    // The last pixel of the first block, then the first pixel of the block to its right.
    EXPECT_EQ(0xFFFF0000u, r.image.GetArgb(3, 3));
    EXPECT_EQ(0xFF0000FFu, r.image.GetArgb(4, 0));
    EXPECT_EQ(0xFF0000FFu, r.image.GetArgb(5, 3));
    EXPECT_EQ(0xFFFFFFFFu, r.image.GetArgb(0, 4));
    // The lowest blue bit of five widens to eight as (1 << 3) | (1 >> 2) = 8.
    EXPECT_EQ(0xFF000008u, r.image.GetArgb(5, 4));
}

TEST(DdsImageTest, Dxt3ExplicitAlphaAndAlwaysFourColours)
{
    int alpha[16];
    for (int i = 0; i < 16; ++i) {
        // Sixteen pixels and sixteen 4-bit alphas, so each value is used once.
        alpha[i] = i;
    }
    // c0 < c1 would mean three colours in DXT1; DXT3 ignores that.
    const auto file = DdsHeader::Compressed("DXT3", 4, 4).Bytes(
        Concat({Dxt3AlphaBlock(alpha), DxtColourBlock(kBlack565, kWhite565, kRamp)}));
    const auto r = Decode(file);
    ASSERT_TRUE(r.Ok()) << r.message;
    for (int i = 0; i < 16; ++i) {
        const uint32_t argb = r.image.GetArgb(i % 4, i / 4);
        // Four bits widen by repeating the digit, which is a multiplication by 17: 0xA becomes
        // 0xAA and 15 becomes 255.
        EXPECT_EQ(static_cast<uint32_t>(i * 17), argb >> 24) << "pixel " << i;
    }
    EXPECT_EQ(0x000000u, r.image.GetArgb(0, 0) & 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, r.image.GetArgb(1, 0) & 0xFFFFFF);
    // Black is c0 here, so entry 2 is two thirds black and one third white. In three-colour mode
    // it would be mid grey, and entry 3 transparent.
    EXPECT_EQ(0x555555u, r.image.GetArgb(2, 0) & 0xFFFFFF);
    EXPECT_EQ(0xAAAAAAu, r.image.GetArgb(3, 0) & 0xFFFFFF);
}

TEST(DdsImageTest, Dxt5AlphaInBothModes)
{
    int indices[16];
    for (int i = 0; i < 16; ++i) {
        // Goes through the eight alpha entries twice.
        indices[i] = i % 8;
    }
    const int allWhite[16] = {};
    const auto colour = DxtColourBlock(kWhite565, kBlack565, allWhite);
    // a0 > a1: six steps between; a0 <= a1: four steps, then 0 and 255.
    const auto file = DdsHeader::Compressed("DXT5", 8, 4).Bytes(
        Concat({Dxt5AlphaBlock(70, 0, indices), colour, Dxt5AlphaBlock(0, 50, indices), colour}));
    const auto r = Decode(file);
    ASSERT_TRUE(r.Ok()) << r.message;
    // Entries 0 and 1 are the endpoints; entry k from 2 on is ((8 - k) * a0 + (k - 1) * a1) / 7.
    // For 70 and 0, entry 2 is 6 * 70 / 7 = 60.
    const uint32_t eight[8] = {70, 0, 60, 50, 40, 30, 20, 10};
    // Here a0 is not above a1, so entry k from 2 to 5 is ((6 - k) * a0 + (k - 1) * a1) / 5: for 0
    // and 50, entry 2 is 10. Entries 6 and 7 are fixed at 0 and 255.
    const uint32_t six[8] = {0, 50, 10, 20, 30, 40, 0, 255};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(eight[i % 8], r.image.GetArgb(i % 4, i / 4) >> 24) << "left block, pixel " << i;
        EXPECT_EQ(six[i % 8], r.image.GetArgb(4 + i % 4, i / 4) >> 24) << "right block, pixel " << i;
        EXPECT_EQ(0xFFFFFFu, r.image.GetArgb(i % 4, i / 4) & 0xFFFFFF);
    }
}

TEST(DdsImageTest, PremultipliedDxt4IsStraightened)
{
    int indices[16] = {};
    const int allFirst[16] = {};
    // Colour 0x80 stored under alpha 0x80 means full intensity.
    const uint16_t grey = static_cast<uint16_t>((16 << 11) | (32 << 5) | 16);
    const auto file = DdsHeader::Compressed("DXT4", 4, 4).Bytes(
        Concat({Dxt5AlphaBlock(128, 128, indices), DxtColourBlock(grey, kBlack565, allFirst)}));
    const auto r = Decode(file);
    ASSERT_TRUE(r.Ok()) << r.message;
    const uint32_t px = r.image.GetArgb(2, 2);
    EXPECT_EQ(128u, px >> 24);
    // Green 32 of 63 widens to 130. Divided by alpha 128 / 255 that is 259, so the decoder has to
    // cap it at 255. Without straightening it would stay near 130.
    EXPECT_NEAR(255, static_cast<int>((px >> 8) & 0xFF), 2);
}

TEST(DdsImageTest, UncompressedFormats)
{
    struct Case {
        const char* name;
        DdsHeader header;
        std::vector<uint8_t> pixel; // the bytes of one pixel, repeated 2 x 2 times
        uint32_t argb;
    };
    // Pixel bytes are little-endian. For A4R4G4B4, 5F 8A reads as 0x8A5F: alpha 8, red A, green 5,
    // blue F, each digit doubled to 88AA55FF. Luminance is copied to all three colours, a format
    // without alpha is opaque, and alpha alone comes out white.
    const Case cases[] = {
        {"A8R8G8B8", DdsHeader::Masked(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPfRgb | kPfAlphaPixels),
         {0x30, 0x20, 0x10, 0x80}, 0x80102030},
        {"X8R8G8B8 ignores the fourth byte", DdsHeader::Masked(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0, kPfRgb),
         {0x30, 0x20, 0x10, 0x00}, 0xFF102030},
        {"A8B8G8R8", DdsHeader::Masked(2, 2, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPfRgb | kPfAlphaPixels),
         {0x10, 0x20, 0x30, 0x40}, 0x40102030},
        {"R8G8B8", DdsHeader::Masked(2, 2, 24, 0xFF0000, 0xFF00, 0xFF, 0, kPfRgb), {0x30, 0x20, 0x10}, 0xFF102030},
        {"R5G6B5", DdsHeader::Masked(2, 2, 16, 0xF800, 0x07E0, 0x001F, 0, kPfRgb), {0x1F, 0xF8}, 0xFFFF00FF},
        {"A1R5G5B5", DdsHeader::Masked(2, 2, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPfRgb | kPfAlphaPixels),
         {0xE0, 0x03}, 0x0000FF00},
        {"A4R4G4B4", DdsHeader::Masked(2, 2, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPfRgb | kPfAlphaPixels),
         {0x5F, 0x8A}, 0x88AA55FF},
        {"L8", DdsHeader::Masked(2, 2, 8, 0xFF, 0, 0, 0, kPfLuminance), {0x42}, 0xFF424242},
        {"A8L8", DdsHeader::Masked(2, 2, 16, 0xFF, 0, 0, 0xFF00, kPfLuminance | kPfAlphaPixels), {0x42, 0x99},
         0x99424242},
        {"A8", DdsHeader::Masked(2, 2, 8, 0, 0, 0, 0xFF, kPfAlpha), {0x99}, 0x99FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data;
        // Rows follow each other without padding, so the 24-bit case has rows of 6 bytes, not
        // rounded up to 8.
        for (int i = 0; i < 4; ++i) {
            data.insert(data.end(), c.pixel.begin(), c.pixel.end());
        }
        const auto r = Decode(c.header.Bytes(data));
        ASSERT_TRUE(r.Ok()) << r.message;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.argb, r.image.GetArgb(i % 2, i / 2)) << std::hex << r.image.GetArgb(i % 2, i / 2);
        }
    }
}

TEST(DdsImageTest, RowsAreReadTopFirstWithMipLevelsBehind)
{
    DdsHeader h = DdsHeader::Masked(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPfRgb | kPfAlphaPixels);
    // The header flag that says the mip count is filled in.
    h.flags |= 0x20000;
    h.mipCount = 2;
    // The first byte of a pixel is blue, so the four pixels are told apart by blue values 1 to 4.
    // The 1 x 1 level uses 9, which must not turn up in the result.
    const std::vector<uint8_t> data = {
        1, 0, 0, 255, 2, 0, 0, 255, // top row
        3, 0, 0, 255, 4, 0, 0, 255, // bottom row
        9, 9, 9, 9,                 // 1 x 1 level
    };
    const auto r = Decode(h.Bytes(data));
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(0xFF000001u, r.image.GetArgb(0, 0));
    EXPECT_EQ(0xFF000002u, r.image.GetArgb(1, 0));
    EXPECT_EQ(0xFF000003u, r.image.GetArgb(0, 1));
    EXPECT_EQ(0xFF000004u, r.image.GetArgb(1, 1));
}

TEST(DdsImageTest, LyingOrBrokenHeadersAreRefused)
{
    const int zero[16] = {};
    const auto oneDxt1Block = DxtColourBlock(kWhite565, kBlack565, zero);
    const DdsHeader dxt1 = DdsHeader::Compressed("DXT1", 4, 4);
    const auto dxtHeaderBytes = dxt1.Bytes();
    const DdsHeader argb = DdsHeader::Masked(4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPfRgb | kPfAlphaPixels);
    const std::vector<uint8_t> argbData(4 * 4 * 4, 0x7F);
    // Changes a copy of a good header, so a case differs from a file that decodes in what its
    // change touches.
    auto with = [](DdsHeader h, auto change) {
        change(h);
        return h;
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageError error;
    };
    // Sizes are checked against the bytes present. Width 8 needs two blocks of 8 bytes where one
    // is given. A 4 x 4 picture allows three mip levels, taking 64 + 16 + 4 = 84 bytes where 64
    // are given, so a count of 3 is Truncated while 20 is Corrupt whatever the data.
    const Case cases[] = {
        {"magic only", {'D', 'D', 'S', ' '}, ImageError::Truncated},
        {"header cut short", std::vector<uint8_t>(dxtHeaderBytes.begin(), dxtHeaderBytes.begin() + 100),
         ImageError::Truncated},
        {"header size field", with(dxt1, [](DdsHeader& h) { h.size = 100; }).Bytes(oneDxt1Block), ImageError::Corrupt},
        {"pixel format size field", with(dxt1, [](DdsHeader& h) { h.pfSize = 8; }).Bytes(oneDxt1Block),
         ImageError::Corrupt},
        {"zero width", with(dxt1, [](DdsHeader& h) { h.width = 0; }).Bytes(oneDxt1Block), ImageError::Corrupt},
        {"huge size", with(dxt1, [](DdsHeader& h) { h.width = h.height = 0x40000000; }).Bytes(oneDxt1Block),
         ImageError::TooLarge},
        {"no block data", dxt1.Bytes(), ImageError::Truncated},
        {"block one byte short", dxt1.Bytes(std::vector<uint8_t>(oneDxt1Block.begin(), oneDxt1Block.end() - 1)),
         ImageError::Truncated},
        {"wider than its data", with(dxt1, [](DdsHeader& h) { h.width = 8; }).Bytes(oneDxt1Block),
         ImageError::Truncated},
        {"uncompressed rows missing", argb.Bytes(std::vector<uint8_t>(argbData.begin(), argbData.end() - 16)),
         ImageError::Truncated},
        {"mip levels missing", with(argb, [](DdsHeader& h) { h.mipCount = 3; h.flags |= 0x20000; }).Bytes(argbData),
         ImageError::Truncated},
        {"more mips than the size allows", with(argb, [](DdsHeader& h) { h.mipCount = 20; }).Bytes(argbData),
         ImageError::Corrupt},
        {"mip count near 2^32", with(argb, [](DdsHeader& h) { h.mipCount = 0xFFFFFFFF; }).Bytes(argbData),
         ImageError::Corrupt},
        {"unknown FourCC", with(dxt1, [](DdsHeader& h) { h.fourCC = DdsHeader::FourCC("ATI2"); }).Bytes(oneDxt1Block),
         ImageError::Unsupported},
        {"DX10 header", with(dxt1, [](DdsHeader& h) { h.fourCC = DdsHeader::FourCC("DX10"); }).Bytes(oneDxt1Block),
         ImageError::Unsupported},
        {"cube map", with(argb, [](DdsHeader& h) { h.caps2 = 0x200 | 0xFC00; }).Bytes(argbData),
         ImageError::Unsupported},
        {"volume", with(argb, [](DdsHeader& h) { h.flags |= 0x800000; h.depth = 4; }).Bytes(argbData),
         ImageError::Unsupported},
        {"bit count 12", with(argb, [](DdsHeader& h) { h.bitCount = 12; }).Bytes(argbData), ImageError::Corrupt},
        {"bit count 0", with(argb, [](DdsHeader& h) { h.bitCount = 0; }).Bytes(argbData), ImageError::Corrupt},
        {"mask wider than the pixel", with(argb, [](DdsHeader& h) { h.bitCount = 16; }).Bytes(argbData),
         ImageError::Corrupt},
        {"overlapping masks", with(argb, [](DdsHeader& h) { h.gMask = 0xFFFF00; }).Bytes(argbData),
         ImageError::Corrupt},
        {"holes in a mask", with(argb, [](DdsHeader& h) { h.rMask = 0x0F0F0000; h.aMask = 0; }).Bytes(argbData),
         ImageError::Corrupt},
        {"no masks", with(argb, [](DdsHeader& h) { h.rMask = h.gMask = h.bMask = h.aMask = 0; }).Bytes(argbData),
         ImageError::Corrupt},
        {"no pixel format flags", with(argb, [](DdsHeader& h) { h.pfFlags = 0; }).Bytes(argbData),
         ImageError::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called directly, so the error is the DDS decoder's own and not the dispatcher's.
        const auto r = DecodeDds(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(c.error, r.error) << r.message;
        // A refusal must leave no half-filled picture behind.
        EXPECT_TRUE(r.image.Empty());
        // Searching backwards from position 0 can match at the start alone, so this tests for the
        // prefix.
        EXPECT_EQ(0u, r.message.rfind("DDS: ", 0)) << r.message;
    }
}

// Cuts a good file at each possible length, then damages its header one byte at a time. A cut file
// must be refused; a damaged one may decode, but its pixel buffer must then fit its size.
TEST(DdsImageTest, EveryPrefixAndEveryDamagedHeaderByteIsSafe)
{
    int alpha[16];
    for (int i = 0; i < 16; ++i) {
        alpha[i] = i % 8;
    }
    DdsHeader h = DdsHeader::Compressed("DXT5", 8, 8);
    h.flags |= 0x20000;
    h.mipCount = 4;
    std::vector<uint8_t> data;
    // An 8 x 8 picture takes 4 blocks, and the 4 x 4, 2 x 2 and 1 x 1 levels take one block each,
    // as a block is the smallest unit stored.
    for (int block = 0; block < 4 + 1 + 1 + 1; ++block) {
        const auto b = Concat({Dxt5AlphaBlock(200, 10, alpha), DxtColourBlock(kRed565, kBlue565, kRamp)});
        data.insert(data.end(), b.begin(), b.end());
    }
    const auto file = h.Bytes(data);
    // The whole file has to decode first; otherwise the refusals below would say nothing about the
    // cuts.
    ASSERT_TRUE(DecodeDds(file.data(), file.size()).Ok());
    for (size_t n = 0; n < file.size(); ++n) {
        // A copy of exactly n bytes, so a read past the end leaves the vector and a memory checker
        // can see it. The longest prefix lacks one byte of the last mip level and must still fail.
        const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(DecodeDds(prefix.data(), prefix.size()).Ok()) << "prefix of " << n << " bytes decoded";
    }
    // Starts after the four magic bytes, so the damage falls on header fields.
    for (size_t at = 4; at < plat::kDdsHeaderBytes; ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x80)}) {
            std::vector<uint8_t> damaged = file;
            damaged[at] = value;
            const auto r = DecodeDds(damaged.data(), damaged.size());
            // Some bytes do not matter to the decoder and others yield a different valid size, so
            // success is allowed. What counts is that width, height and buffer agree.
            if (r.Ok()) {
                EXPECT_EQ(static_cast<size_t>(r.image.width) * r.image.height * 4, r.image.pixels.size());
            }
        }
    }
}
