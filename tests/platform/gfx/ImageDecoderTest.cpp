/*
 * Builds small pictures in memory, encodes them as PNG or JPG with the test helpers, and checks
 * what the decoder makes of the bytes. PNG results are compared exactly, JPG results within a
 * tolerance because that format is lossy. The remaining tests cut, flip or patch the encoded bytes
 * and expect a specific error, or at least a consistent result. Failure cases start from bytes the
 * same helpers encoded, so a refusal can be put down to the damage.
 */
#include "platform/gfx/ImageDecoder.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using plat::CpuImage;
using plat::DecodeImageFile;
using plat::DecodeImageMemory;
using plat::ImageError;
using plat::ImageFormat;
using testsupport::MakeJpeg;
using testsupport::MakePng;

namespace {

// Every pixel different, alpha running through transparent, half and opaque, with colour
// kept under alpha 0.
CpuImage TestPicture(int width = 5, int height = 3)
{
    CpuImage image = CpuImage::Make(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha follows the diagonals: x + y modulo 3 gives 0x00, 0x80 or 0xFF. At x 4, y 2
            // the sum 6 gives alpha 0 with red 200, green 200 and blue 158, so the pixel is
            // 0x00C8C89E: transparent, yet with a colour to lose.
            const uint32_t a = (x + y) % 3 == 0 ? 0x00 : ((x + y) % 3 == 1 ? 0x80 : 0xFF);
            image.SetArgb(x, y, (a << 24) | uint32_t(x * 50) << 16 | uint32_t(y * 100) << 8 | uint32_t(200 - x * 10 - y));
        }
    }
    return image;
}

// Four flat 8 x 8 quadrants, so a JPG keeps each colour well inside its blocks.
CpuImage Quadrants()
{
    CpuImage image = CpuImage::Make(16, 16);
    const uint32_t colours[4] = {0xFFC82814, 0xFF1EB450, 0xFF3C50DC, 0xFFF0F0F0};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Integer division picks the quadrant, row first: x 10, y 3 gives 0 * 2 + 1, the
            // second colour, at the top right.
            image.SetArgb(x, y, colours[(y / 8) * 2 + x / 8]);
        }
    }
    return image;
}

void ExpectNear(uint32_t expected, uint32_t actual, int tolerance)
{
    // Compares byte by byte, alpha included, since a difference of the packed values would weigh a
    // step in red far more than one in blue.
    for (int shift = 0; shift < 32; shift += 8) {
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        EXPECT_NEAR(e, a, tolerance) << std::hex << "expected " << expected << " got " << actual;
    }
}

// The PNG chunk checksum.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the low bit into a mask, all ones for 1 and zero for 0, so the
            // polynomial is applied only when a set bit is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

} // namespace

TEST(ImageDecoderTest, PngFromMemoryAndFileKeepsEveryByte)
{
    const CpuImage picture = TestPicture();
    const auto png = MakePng(picture);
    ASSERT_FALSE(png.empty());

    const auto fromMemory = DecodeImageMemory(png);
    ASSERT_TRUE(fromMemory.Ok()) << fromMemory.message;
    EXPECT_EQ(ImageFormat::Png, fromMemory.format);
    EXPECT_EQ(5, fromMemory.image.width);
    EXPECT_EQ(3, fromMemory.image.height);
    // Comparing raw bytes also catches colour that was premultiplied or dropped under alpha 0.
    EXPECT_EQ(picture.pixels, fromMemory.image.pixels);

    // The kind comes from the bytes, not the name.
    TempDir dir;
    const auto path = dir.Write("pictures/named_like.jpg", testsupport::AsString(png));
    const auto fromFile = DecodeImageFile(path);
    ASSERT_TRUE(fromFile.Ok()) << fromFile.message;
    EXPECT_EQ(picture.pixels, fromFile.image.pixels);
}

TEST(ImageDecoderTest, GreyPngsBecomeBgra)
{
    CpuImage picture = CpuImage::Make(3, 2);
    picture.SetArgb(0, 0, 0x40101010);
    picture.SetArgb(1, 0, 0xFF808080);
    picture.SetArgb(2, 1, 0x00FFFFFF);

    const auto greyAlpha = DecodeImageMemory(MakePng(picture, PNG_FORMAT_GA));
    ASSERT_TRUE(greyAlpha.Ok()) << greyAlpha.message;
    EXPECT_EQ(picture.pixels, greyAlpha.image.pixels);

    const auto grey = DecodeImageMemory(MakePng(picture, PNG_FORMAT_GRAY));
    ASSERT_TRUE(grey.Ok()) << grey.message;
    // The grey format has no alpha, so 0x40101010 must come back opaque with its grey level
    // unchanged, not darkened or blended by the old alpha.
    EXPECT_EQ(0xFF101010u, grey.image.GetArgb(0, 0));
    EXPECT_EQ(0xFF808080u, grey.image.GetArgb(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, grey.image.GetArgb(2, 1));
}

TEST(ImageDecoderTest, JpegColourAndGreyAreClose)
{
    const CpuImage picture = Quadrants();
    const auto colour = DecodeImageMemory(MakeJpeg(picture));
    ASSERT_TRUE(colour.Ok()) << colour.message;
    EXPECT_EQ(ImageFormat::Jpeg, colour.format);
    ASSERT_EQ(16, colour.image.width);
    ASSERT_EQ(16, colour.image.height);
    // Each sample lies at least two pixels inside its quadrant, away from the borders where lossy
    // coding could mix neighbouring colours.
    for (int y : {2, 5, 10, 13}) {
        for (int x : {2, 5, 10, 13}) {
            ExpectNear(picture.GetArgb(x, y), colour.image.GetArgb(x, y), 10);
        }
    }

    const auto grey = DecodeImageMemory(MakeJpeg(picture, 95, true));
    ASSERT_TRUE(grey.Ok()) << grey.message;
    for (int y : {3, 12}) {
        for (int x : {3, 12}) {
            // The expected grey level is the picture's green channel: 0xFFC82814 has green 0x28,
            // so the pixel should be close to 0xFF282828.
            const uint32_t g = (picture.GetArgb(x, y) >> 8) & 0xFF;
            ExpectNear(0xFF000000u | g << 16 | g << 8 | g, grey.image.GetArgb(x, y), 6);
        }
    }
}

TEST(ImageDecoderTest, BrokenInputsAreRefused)
{
    const auto png = MakePng(TestPicture(40, 30));
    const auto jpg = MakeJpeg(Quadrants());
    auto cut = [](const std::vector<uint8_t>& bytes, size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + n); };
    // Takes the bytes by value, so the shared png stays intact for the other cases. XOR with a
    // nonzero constant is sure to change the byte.
    auto flipped = [](std::vector<uint8_t> bytes, size_t at) {
        bytes[at] ^= 0x5A;
        return bytes;
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageError error;
    };
    // The offsets follow the PNG layout: 8 bytes of signature, then the header chunk with its data
    // from byte 16, and a 12-byte end chunk without data. Byte 20 is the top byte of the height;
    // flipping it makes the picture enormous, yet Corrupt is expected, so the checksum has to be
    // judged before the size.
    const Case cases[] = {
        {"empty", {}, ImageError::Empty},
        {"garbage", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5, 6}, ImageError::UnknownFormat},
        {"png signature only", cut(png, 8), ImageError::Truncated},
        {"png cut in the header", cut(png, 20), ImageError::Truncated},
        {"png cut in the pixels", cut(png, png.size() / 2), ImageError::Truncated},
        {"png without its end", cut(png, png.size() - 12), ImageError::Truncated},
        {"png header checksum wrong", flipped(png, 20), ImageError::Corrupt},
        {"jpg start marker only", cut(jpg, 3), ImageError::Truncated},
        {"jpg cut in the tables", cut(jpg, 100), ImageError::Truncated},
        {"jpg cut in the scan", cut(jpg, jpg.size() - 40), ImageError::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = DecodeImageMemory(c.bytes);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(c.error, result.error) << result.message;
        // A failed decode must hand out no partial picture, and must say why.
        EXPECT_TRUE(result.image.Empty());
        EXPECT_FALSE(result.message.empty());
    }
}

TEST(ImageDecoderTest, EveryPrefixOfAPictureIsRefused)
{
    const auto png = MakePng(TestPicture(6, 4));
    const auto jpg = MakeJpeg(Quadrants(), 80);
    for (const auto* bytes : {&png, &jpg}) {
        for (size_t n = 0; n < bytes->size(); ++n) {
            // A copy of exactly n bytes, so the sanitizers catch any read past it.
            const std::vector<uint8_t> prefix(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n));
            const auto result = DecodeImageMemory(prefix);
            ASSERT_FALSE(result.Ok()) << "prefix of " << n << " bytes decoded";
        }
        // The counterpart to the loop: the full bytes decode, so the prefixes failed only for what
        // they lacked, down to a single missing last byte.
        EXPECT_TRUE(DecodeImageMemory(*bytes).Ok());
    }
}

TEST(ImageDecoderTest, DamagedBytesNeverCrash)
{
    const auto png = MakePng(TestPicture(6, 4));
    const auto jpg = MakeJpeg(Quadrants(), 80);
    for (const auto* bytes : {&png, &jpg}) {
        for (size_t at = 0; at < bytes->size(); ++at) {
            std::vector<uint8_t> damaged = *bytes;
            damaged[at] ^= 0xFF;
            const auto result = DecodeImageMemory(damaged);
            // Damage may go unnoticed, as in JPG scan data, which has no checksum. Success is
            // therefore allowed, provided the buffer holds exactly four bytes for each pixel of
            // the reported size.
            if (result.Ok()) {
                EXPECT_EQ(static_cast<size_t>(result.image.width) * result.image.height * 4, result.image.pixels.size());
            }
        }
    }
}

TEST(ImageDecoderTest, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    auto png = MakePng(TestPicture(2, 2));
    // IHDR width at bytes 16..19 (big-endian); the checksum is then wrong too, so fix it.
    png[16] = 0x00;
    png[17] = 0x01;
    png[18] = 0x00;
    png[19] = 0x00; // 65536 wide
    // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12, which puts the stored value at bytes 29 to 32, highest byte first.
    const uint32_t crc = Crc32(&png[12], 17);
    for (int i = 0; i < 4; ++i) {
        png[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    const auto result = DecodeImageMemory(png);
    // Reached only with a valid checksum; a wrong one would be reported as Corrupt and the size
    // limit would go untested.
    EXPECT_EQ(ImageError::TooLarge, result.error) << result.message;
}

TEST(ImageDecoderTest, MissingFilesAndFoldersAreNotFound)
{
    TempDir dir;
    EXPECT_EQ(ImageError::FileNotFound, DecodeImageFile(dir / "nothing.png").error);
    // A folder exists but can't be read as a picture, and gets the same error as a missing name.
    // An existing file of zero bytes is told apart as Empty.
    EXPECT_EQ(ImageError::FileNotFound, DecodeImageFile(dir.Path().string()).error);
    EXPECT_EQ(ImageError::Empty, DecodeImageFile(dir.Write("empty.png", "")).error);
}
