/*
 * Decodes the largest mip level of a DDS file into an image of four bytes per pixel in B, G, R, A
 * order. DecodeDds reads the header into a Header, turns away texture kinds it does not handle,
 * and has ReadLayout boil the pixel format down to a Layout. From there the Layout picks the path:
 * LevelBytes adds up the bytes required, then DecodeMasked or DecodeCompressed fills the image.
 * Neither decoder checks the input length, so the size checks in DecodeDds have to run first.
 * Failures come back as an ImageResult built by Bad.
 */
#include "platform/gfx/DdsImage.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

namespace plat {

namespace {

// Header flags.
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kFlagDepth = 0x800000;
// Pixel format flags.
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfYuv = 0x200;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kPfBumpDuDv = 0x80000;
// Caps2.
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// The first character lands in the low byte, so the value equals what Le32 reads from the same
// four characters in file order: "DXT1" gives 0x31545844. The casts through uint8_t stop a
// negative char from spreading its sign into the higher bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Assembling the value byte by byte works at any alignment and on any host byte order. The caller
// must make sure four bytes are there.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Header {
    uint32_t size, flags, height, width, pitch, depth, mipCount;
    uint32_t pfSize, pfFlags, fourCC, bitCount, rMask, gMask, bMask, aMask;
    uint32_t caps, caps2;
};

// Offsets count from the start of the file, signature included. The last read ends at byte 115 and
// nothing is checked here, so the caller must have made sure of kDdsHeaderBytes first.
Header ReadHeader(const uint8_t* d)
{
    Header h{};
    h.size = Le32(d + 4);
    h.flags = Le32(d + 8);
    h.height = Le32(d + 12);
    h.width = Le32(d + 16);
    h.pitch = Le32(d + 20);
    h.depth = Le32(d + 24);
    h.mipCount = Le32(d + 28);
    h.pfSize = Le32(d + 76);
    h.pfFlags = Le32(d + 80);
    h.fourCC = Le32(d + 84);
    h.bitCount = Le32(d + 88);
    h.rMask = Le32(d + 92);
    h.gMask = Le32(d + 96);
    h.bMask = Le32(d + 100);
    h.aMask = Le32(d + 104);
    h.caps = Le32(d + 108);
    h.caps2 = Le32(d + 112);
    return h;
}

enum class Kind { Dxt1, Dxt3, Dxt5, Masked };

// What the decoders need to know, freed from header flags. A mask of 0 means the channel is
// absent. ReadLayout fills some of these by position in braces, so a change in member order must
// be matched there.
struct Layout {
    Kind kind = Kind::Masked;
    bool premultiplied = false; // DXT2, DXT4
    int bytesPerPixel = 0;      // Masked
    int blockBytes = 0;         // compressed
    uint32_t masks[4] = {};     // Masked: red, green, blue, alpha
    bool luminance = false;     // red mask is grey
};

// One channel of a masked pixel format, widened to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // An absent channel keeps shift and max at 0, since shifting by the 32 that countr_zero gives
    // for 0 would be undefined. A mask of 0x7E0 gives shift 5 and max 63.
    explicit Channel(uint32_t m) : mask(m)
    {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint8_t Get(uint32_t pixel, uint8_t missing) const
    {
        // This also keeps a max of 0 from becoming the divisor below.
        if (mask == 0) {
            return missing;
        }
        const uint32_t v = (pixel & mask) >> shift;
        // Scales 0..max to 0..255, rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The
        // product is 64 bits wide because a wide mask times 255 overflows 32 bits.
        return static_cast<uint8_t>((uint64_t(v) * 255 + max / 2) / max);
    }
};

// Adding 1 to an unbroken run of ones clears them all: 0xF0 shifts to 0xF, and 0xF & 0x10 is 0. A
// gap leaves a bit standing: 0x50 shifts to 5, and 5 & 6 is 4. A full 32-bit mask wraps to 0 and
// passes.
bool Contiguous(uint32_t mask)
{
    if (mask == 0) {
        return true;
    }
    const uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

ImageResult Bad(ImageError error, const std::string& why)
{
    return ImageResult::Fail(ImageFormat::Dds, error, "DDS: " + why);
}

// Fills the layout from the pixel format, or says why not.
bool ReadLayout(const Header& h, Layout& out, ImageResult& failure)
{
    // A FourCC decides alone: when this flag is set, the header's bit count and masks are not
    // looked at.
    if (h.pfFlags & kPfFourCC) {
        switch (h.fourCC) {
        case FourCC('D', 'X', 'T', '1'): out.kind = Kind::Dxt1; out.blockBytes = 8; return true;
        // Shares the block format of the next case and differs only in the flag that makes
        // DecodeDds divide the colours by alpha afterwards.
        case FourCC('D', 'X', 'T', '2'): out.premultiplied = true; [[fallthrough]];
        case FourCC('D', 'X', 'T', '3'): out.kind = Kind::Dxt3; out.blockBytes = 16; return true;
        case FourCC('D', 'X', 'T', '4'): out.premultiplied = true; [[fallthrough]];
        case FourCC('D', 'X', 'T', '5'): out.kind = Kind::Dxt5; out.blockBytes = 16; return true;
        // Some writers put a Direct3D format number in the FourCC field.
        case 20: out = {Kind::Masked, false, 3, 0, {0xFF0000, 0xFF00, 0xFF, 0}, false}; return true;
        // This and the next case differ only in the alpha mask; with a mask of 0 the fourth byte
        // is ignored and the pixel comes out opaque.
        case 21: out = {Kind::Masked, false, 4, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false}; return true;
        case 22: out = {Kind::Masked, false, 4, 0, {0xFF0000, 0xFF00, 0xFF, 0}, false}; return true;
        case FourCC('D', 'X', '1', '0'):
            failure = Bad(ImageError::Unsupported, "DX10 extended header");
            return false;
        default:
            failure = Bad(ImageError::Unsupported, "compressed format 0x" + [&] {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%08X", h.fourCC);
                return std::string(buf);
            }());
            return false;
        }
    }
    if (h.pfFlags & (kPfYuv | kPfBumpDuDv)) {
        failure = Bad(ImageError::Unsupported, "YUV or bump-map pixel format");
        return false;
    }
    if (!(h.pfFlags & (kPfRgb | kPfLuminance | kPfAlpha))) {
        failure = Bad(ImageError::Corrupt, "pixel format names no colour or alpha channels");
        return false;
    }
    // DecodeMasked steps through whole bytes and gathers at most four of them into a uint32_t.
    if (h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32) {
        failure = Bad(ImageError::Corrupt, "bit count " + std::to_string(h.bitCount));
        return false;
    }
    const bool hasColour = (h.pfFlags & (kPfRgb | kPfLuminance)) != 0;
    const bool hasAlpha = (h.pfFlags & (kPfAlphaPixels | kPfAlpha)) != 0;
    out.kind = Kind::Masked;
    out.bytesPerPixel = static_cast<int>(h.bitCount / 8);
    // If a file sets both flags, RGB wins and the three masks are used separately.
    out.luminance = (h.pfFlags & kPfLuminance) && !(h.pfFlags & kPfRgb);
    // A channel the flags do not announce gets mask 0, so leftover values in its header field can
    // neither fail the checks below nor reach the decoder.
    out.masks[0] = hasColour ? h.rMask : 0;
    out.masks[1] = hasColour && !out.luminance ? h.gMask : 0;
    out.masks[2] = hasColour && !out.luminance ? h.bMask : 0;
    out.masks[3] = hasAlpha ? h.aMask : 0;
    // The first value too big for a pixel: 0x10000 at 16 bits. It needs 64 bits because the limit
    // for 32-bit pixels does not fit in a uint32_t.
    const uint64_t limit = h.bitCount == 32 ? 0x100000000ull : (1ull << h.bitCount);
    uint32_t seen = 0;
    for (uint32_t m : out.masks) {
        // seen gathers the bits already claimed, so two channels sharing a bit are refused. Zero
        // masks pass here and are judged after the loop.
        if (m >= limit || !Contiguous(m) || (seen & m) != 0) {
            failure = Bad(ImageError::Corrupt, "channel masks do not fit the bit count");
            return false;
        }
        seen |= m;
    }
    // A colour format must have a red (or grey) mask, while an empty green or blue mask is
    // accepted and decodes as 0.
    if (seen == 0 || (hasColour && out.masks[0] == 0) || (h.pfFlags == kPfAlpha && out.masks[3] == 0)) {
        failure = Bad(ImageError::Corrupt, "pixel format has empty channel masks");
        return false;
    }
    return true;
}

// Compressed levels are stored in whole 4x4 blocks, so sizes round up: a 5 x 5 level takes 2 x 2
// blocks, 32 bytes in DXT1.
size_t LevelBytes(const Layout& l, uint32_t w, uint32_t h)
{
    if (l.kind == Kind::Masked) {
        return size_t(w) * h * static_cast<size_t>(l.bytesPerPixel);
    }
    return size_t(std::max(1u, (w + 3) / 4)) * std::max(1u, (h + 3) / 4) * static_cast<size_t>(l.blockBytes);
}

// The four colours of a DXT colour block as B, G, R, A; alpha 0 for the transparent entry
// of a three-colour DXT1 block.
void ColourPalette(const uint8_t* block, bool allowThreeColour, uint8_t pal[4][4])
{
    const uint16_t c0 = Le16(block);
    const uint16_t c1 = Le16(block + 2);
    // Widens 5-6-5 colour by repeating the top bits in the empty low ones, so that 0 stays 0 and
    // full scale reaches 255: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
    auto expand = [](uint16_t c, uint8_t out[4]) {
        const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        out[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
        out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
        out[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
        out[3] = 255;
    };
    expand(c0, pal[0]);
    expand(c1, pal[1]);
    // The order of the two stored colours, compared as raw 16-bit values, selects the mode. Only
    // DXT1 has the three-colour mode; the other kinds hold alpha separately and use four colours
    // whatever the order. Endpoints 255 and 0 give 170 and 85 in between.
    if (c0 > c1 || !allowThreeColour) {
        for (int i = 0; i < 3; ++i) {
            pal[2][i] = static_cast<uint8_t>((2 * pal[0][i] + pal[1][i] + 1) / 3);
            pal[3][i] = static_cast<uint8_t>((pal[0][i] + 2 * pal[1][i] + 1) / 3);
        }
        pal[2][3] = pal[3][3] = 255;
    } else {
        for (int i = 0; i < 3; ++i) {
            pal[2][i] = static_cast<uint8_t>((pal[0][i] + pal[1][i] + 1) / 2);
            pal[3][i] = 0;
        }
        pal[2][3] = 255;
        pal[3][3] = 0;
    }
}

// Decodes one 4x4 block into 16 B, G, R, A pixels, row by row.
void DecodeBlock(const Layout& l, const uint8_t* block, uint8_t out[16][4])
{
    // The 16-byte kinds put eight bytes of alpha ahead of the colour part.
    const uint8_t* colour = l.kind == Kind::Dxt1 ? block : block + 8;
    uint8_t pal[4][4];
    ColourPalette(colour, l.kind == Kind::Dxt1, pal);
    // Two bits per pixel, the first pixel lowest: pixel 5 uses bits 10 and 11.
    const uint32_t indices = Le32(colour + 4);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(out[i], pal[(indices >> (2 * i)) & 3], 4);
    }
    if (l.kind == Kind::Dxt3) {
        for (int i = 0; i < 16; ++i) {
            // Two pixels share a byte, the even one in the low half. Multiplying by 17 stretches
            // 0..15 to 0..255 exactly, so 8 becomes 136.
            const int nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
            out[i][3] = static_cast<uint8_t>(nibble * 17);
        }
    } else if (l.kind == Kind::Dxt5) {
        const int a0 = block[0], a1 = block[1];
        uint8_t alpha[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
        // As with colours, the endpoint order selects the mode: six steps in between, or four
        // steps plus fixed 0 and 255. With a0 = 255 and a1 = 0 the first step is (1530 + 3) / 7 =
        // 219.
        if (a0 > a1) {
            for (int i = 1; i <= 6; ++i) {
                alpha[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
            }
        } else {
            for (int i = 1; i <= 4; ++i) {
                alpha[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
            }
            alpha[6] = 0;
            alpha[7] = 255;
        }
        // The sixteen 3-bit indices cross byte borders (pixel 5 uses bits 15 to 17), so all 48
        // bits are gathered into one number first.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) {
            bits |= uint64_t(block[2 + i]) << (8 * i);
        }
        for (int i = 0; i < 16; ++i) {
            out[i][3] = alpha[(bits >> (3 * i)) & 7];
        }
    }
}

// Each block is decoded in full and then clipped, because blocks at the right and bottom may reach
// past the image: at width 5 the second block of a row supplies a single column.
void DecodeCompressed(const Layout& l, const uint8_t* data, CpuImage& image)
{
    const int blocksX = std::max(1, (image.width + 3) / 4);
    const int blocksY = std::max(1, (image.height + 3) / 4);
    uint8_t px[16][4];
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) {
            DecodeBlock(l, data + (size_t(by) * blocksX + bx) * l.blockBytes, px);
            for (int y = 0; y < 4; ++y) {
                const int iy = by * 4 + y;
                if (iy >= image.height) {
                    break;
                }
                for (int x = 0; x < 4; ++x) {
                    const int ix = bx * 4 + x;
                    if (ix < image.width) {
                        std::memcpy(image.Row(iy) + size_t(ix) * 4, px[y * 4 + x], 4);
                    }
                }
            }
        }
    }
}

void DecodeMasked(const Layout& l, const uint8_t* data, CpuImage& image)
{
    const Channel r(l.masks[0]), g(l.masks[1]), b(l.masks[2]), a(l.masks[3]);
    const size_t bpp = static_cast<size_t>(l.bytesPerPixel);
    for (int y = 0; y < image.height; ++y) {
        // Rows follow each other without padding, matching LevelBytes. The size_t cast comes first
        // so the product is not computed in int.
        const uint8_t* src = data + size_t(y) * image.width * bpp;
        uint8_t* dst = image.Row(y);
        for (int x = 0; x < image.width; ++x, src += bpp, dst += 4) {
            uint32_t p = 0;
            for (size_t i = 0; i < bpp; ++i) {
                p |= uint32_t(src[i]) << (8 * i);
            }
            const uint8_t red = r.Get(p, 0);
            dst[2] = red;
            dst[1] = l.luminance ? red : g.Get(p, 0);
            dst[0] = l.luminance ? red : b.Get(p, 0);
            // Without an alpha channel the pixel is opaque, whereas a missing colour channel reads
            // as 0.
            dst[3] = a.Get(p, 255);
            if (r.mask == 0 && g.mask == 0 && b.mask == 0) {
                dst[0] = dst[1] = dst[2] = 255; // alpha-only: white, so the alpha shows
            }
        }
    }
}

// Divides each colour by its alpha with rounding: 32 at alpha 64 gives (8160 + 32) / 64 = 128.
// Alpha 0 cannot be divided by and 255 would change nothing. The cap handles colours above their
// alpha, which would otherwise wrap in the byte.
void Unpremultiply(CpuImage& image)
{
    for (size_t i = 0; i + 4 <= image.pixels.size(); i += 4) {
        uint8_t* p = &image.pixels[i];
        if (p[3] != 0 && p[3] != 255) {
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
            }
        }
    }
}

// Counts halvings of the longer side down to 1, the full size included: 256 x 64 has 9 levels.
int MaxLevels(uint32_t w, uint32_t h)
{
    int levels = 1;
    for (uint32_t m = std::max(w, h); m > 1; m >>= 1) {
        ++levels;
    }
    return levels;
}

} // namespace

bool LooksLikeDds(const uint8_t* data, size_t size)
{
    return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

ImageResult DecodeDds(const uint8_t* data, size_t size)
{
    if (!LooksLikeDds(data, size)) {
        return Bad(ImageError::UnknownFormat, "no DDS signature");
    }
    // Must precede ReadHeader, and it also keeps the subtraction for the available bytes from
    // wrapping.
    if (size < kDdsHeaderBytes) {
        return Bad(ImageError::Truncated, "file shorter than its header");
    }
    const Header h = ReadHeader(data);
    if (h.size != 124 || h.pfSize != 32) {
        return Bad(ImageError::Corrupt, "header size fields " + std::to_string(h.size) + "/" + std::to_string(h.pfSize));
    }
    if (h.width == 0 || h.height == 0) {
        return Bad(ImageError::Corrupt, "zero width or height");
    }
    // Runs before the dimensions enter any byte count or allocation.
    if (!ImageSizeAllowed(h.width, h.height)) {
        return Bad(ImageError::TooLarge, std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels");
    }
    // The depth field counts only when its flag is set, and a depth of 1 still passes as a flat
    // picture.
    if ((h.caps2 & kCaps2Volume) || ((h.flags & kFlagDepth) && h.depth > 1)) {
        return Bad(ImageError::Unsupported, "volume texture");
    }
    if (h.caps2 & kCaps2CubeMap) {
        return Bad(ImageError::Unsupported, "cube map");
    }
    // The count is used whether or not its flag is set; the flag only changes the error text. A
    // count of 0 stands for the single top level.
    const uint32_t mipCount = h.mipCount == 0 ? 1 : h.mipCount;
    const int maxLevels = MaxLevels(h.width, h.height);
    // This bound also keeps the shifts by level below 32.
    if (mipCount > static_cast<uint32_t>(maxLevels)) {
        return Bad(ImageError::Corrupt, "mip count " + std::to_string(h.mipCount) + " above " + std::to_string(maxLevels) +
                                            ((h.flags & kFlagMipMapCount) ? "" : " (flag unset)"));
    }

    Layout layout;
    ImageResult failure;
    if (!ReadLayout(h, layout, failure)) {
        return failure;
    }

    size_t needed = 0;
    // The shorter side reaches 0 before the longer one reaches 1, hence the floor of 1. An 8 x 2
    // DXT1 file with four levels needs 16 + 8 + 8 + 8 = 40 bytes.
    for (uint32_t level = 0; level < mipCount; ++level) {
        needed += LevelBytes(layout, std::max(1u, h.width >> level), std::max(1u, h.height >> level));
    }
    const size_t available = size - kDdsHeaderBytes;
    if (needed > available) {
        return Bad(ImageError::Truncated, "header promises " + std::to_string(needed) + " bytes of pixels, file holds " +
                                              std::to_string(available));
    }

    ImageResult result;
    result.format = ImageFormat::Dds;
    result.image = CpuImage::Make(static_cast<int>(h.width), static_cast<int>(h.height));
    // The top level is stored first, so the decoders start right behind the header.
    const uint8_t* pixels = data + kDdsHeaderBytes;
    if (layout.kind == Kind::Masked) {
        DecodeMasked(layout, pixels, result.image);
    } else {
        DecodeCompressed(layout, pixels, result.image);
        if (layout.premultiplied) {
            Unpremultiply(result.image);
        }
    }
    return result;
}

} // namespace plat
