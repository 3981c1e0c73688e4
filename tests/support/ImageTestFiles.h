/*
 * Turns known pictures and texture blocks into encoded bytes that a test can hand to an image
 * reader. PNG and JPG data go from a CpuImage through the library's in-memory writer, while DDS
 * data is laid out by hand. For a DDS file, Compressed or Masked fills a DdsHeader, the block
 * functions make payload pieces of 8 bytes each, Concat joins them in order, and Bytes writes the
 * header with that payload behind it. No state is kept between calls, and each result is a buffer
 * of its own.
 */
#pragma once
// Makes small PNG, JPG and DDS files in memory for the image tests. Pictures are given as
// CpuImages (B, G, R, A bytes, top row first).
#include "platform/gfx/CpuImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace testsupport {

// PNG of the picture; format is one of libpng's simplified formats (PNG_FORMAT_BGRA keeps
// every byte, PNG_FORMAT_GA / PNG_FORMAT_GRAY store grey from the green channel).
inline std::vector<uint8_t> MakePng(const plat::CpuImage& image, png_uint_32 format = PNG_FORMAT_BGRA)
{
    std::vector<uint8_t> source;
    const int channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    // The bound stops before an incomplete last pixel. A pixel 10, 20, 30, 40 gives all four bytes
    // for BGRA, 20 alone for one channel, and 20, 40 for two.
    for (size_t i = 0; i + 4 <= image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        if (format == PNG_FORMAT_BGRA) {
            source.insert(source.end(), p, p + 4);
        } else {
            source.push_back(p[1]);
            if (channels == 2) {
                source.push_back(p[3]);
            }
        }
    }
    png_image png;
    // libpng needs the struct zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = format;
    png_alloc_size_t size = 0;
    // With no output buffer, this call only works out the size needed. The row stride of 0 means
    // rows are packed with no padding, as source is.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, source.data(), 0, nullptr)) {
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, source.data(), 0, nullptr)) {
        return {};
    }
    // The second call sets size to the bytes really written, so the vector is cut to them.
    out.resize(size);
    return out;
}

// JPG of the picture (alpha dropped); grey stores the green channel as one component.
inline std::vector<uint8_t> MakeJpeg(const plat::CpuImage& image, int quality = 95, bool grey = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    std::memset(&info, 0, sizeof info);
    // The error handler goes in before the compressor is created, as creation itself may report
    // through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates and grows the memory itself; it stays the
    // caller's to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = grey ? 1 : 4;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    // The defaults depend on in_color_space, so that is set first; they also reset the
    // quantisation tables, so quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Sized for four bytes a pixel; a grey row fills only the first width bytes.
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
    while (info.next_scanline < info.image_height) {
        const uint8_t* src = image.Row(static_cast<int>(info.next_scanline));
        if (grey) {
            for (int x = 0; x < image.width; ++x) {
                row[static_cast<size_t>(x)] = src[x * 4 + 1];
            }
        } else {
            std::memcpy(row.data(), src, row.size());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last bytes and settles buffer and size, so neither is read earlier.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A DDS header with every field spelt out, so tests can make it lie.
struct DdsHeader {
    // Counts the header without the four magic bytes before it.
    uint32_t size = 124;
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000; // caps, height, width, pixel format
    uint32_t height = 4;
    uint32_t width = 4;
    uint32_t pitchOrLinearSize = 0;
    uint32_t depth = 0;
    uint32_t mipCount = 0;
    uint32_t pfSize = 32;
    uint32_t pfFlags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    uint32_t caps = 0x1000; // texture
    uint32_t caps2 = 0;

    // The first character lands in the lowest byte: "DXT1" gives 0x31545844. The array type admits
    // only four characters and their terminator.
    static constexpr uint32_t FourCC(const char (&s)[5])
    {
        return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
               (uint32_t(uint8_t(s[3])) << 24);
    }
    static DdsHeader Compressed(const char (&fourCC)[5], uint32_t width, uint32_t height)
    {
        DdsHeader h;
        h.width = width;
        h.height = height;
        // Marks fourCC as the field that names the format; bit count and masks stay 0.
        h.pfFlags = 0x4;
        h.fourCC = FourCC(fourCC);
        return h;
    }
    static DdsHeader Masked(uint32_t width, uint32_t height, uint32_t bits, uint32_t r, uint32_t g, uint32_t b,
                            uint32_t a, uint32_t pfFlags)
    {
        DdsHeader h;
        h.width = width;
        h.height = height;
        h.pfFlags = pfFlags;
        h.bitCount = bits;
        h.rMask = r;
        h.gMask = g;
        h.bMask = b;
        h.aMask = a;
        return h;
    }

    std::vector<uint8_t> Bytes(const std::vector<uint8_t>& data = {}) const
    {
        // 4 magic bytes and 124 of header; offsets below count from the magic, and reserved fields
        // stay 0. Values go out as they stand, unchecked against data.
        std::vector<uint8_t> out(128, 0);
        std::memcpy(out.data(), "DDS ", 4);
        auto put = [&](size_t offset, uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                out[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
            }
        };
        put(4, size);
        put(8, flags);
        put(12, height);
        put(16, width);
        put(20, pitchOrLinearSize);
        put(24, depth);
        put(28, mipCount);
        put(76, pfSize);
        put(80, pfFlags);
        put(84, fourCC);
        put(88, bitCount);
        put(92, rMask);
        put(96, gMask);
        put(100, bMask);
        put(104, aMask);
        put(108, caps);
        put(112, caps2);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
};

inline void AppendLe16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// An 8-byte DXT colour block: two RGB565 end points and 16 two-bit indices, row by row.
inline std::vector<uint8_t> DxtColourBlock(uint16_t c0, uint16_t c1, const int (&indices)[16])
{
    std::vector<uint8_t> out;
    AppendLe16(out, c0);
    AppendLe16(out, c1);
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        // Pixel 0 takes the lowest two bits: index 1 at pixel 5 sets bit 10, so the second index
        // byte is 0x04.
        bits |= uint32_t(indices[i] & 3) << (2 * i);
    }
    AppendLe32(out, bits);
    return out;
}

// The explicit alpha half of a DXT3 block: 16 four-bit values.
inline std::vector<uint8_t> Dxt3AlphaBlock(const int (&alpha4)[16])
{
    std::vector<uint8_t> out(8, 0);
    for (int i = 0; i < 16; ++i) {
        // Even pixels fill the low half of a byte, odd ones the high: 15 then 3 gives 0x3F.
        out[static_cast<size_t>(i / 2)] |= static_cast<uint8_t>((alpha4[i] & 15) << (4 * (i & 1)));
    }
    return out;
}

// The interpolated alpha half of a DXT5 block: two end points and 16 three-bit indices.
inline std::vector<uint8_t> Dxt5AlphaBlock(uint8_t a0, uint8_t a1, const int (&indices)[16])
{
    std::vector<uint8_t> out{a0, a1};
    // The indices take 48 bits and some straddle bytes (pixel 10 holds bits 30 to 32), so they are
    // gathered in one 64-bit value, then cut into six bytes.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= uint64_t(indices[i] & 7) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) {
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return out;
}

// Order matters: in a DXT3 or DXT5 block the alpha half comes before the colour half.
inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

inline std::string AsString(const std::vector<uint8_t>& bytes)
{
    // Built from a range, so zero bytes do not end the string.
    return std::string(bytes.begin(), bytes.end());
}

} // namespace testsupport
