/*
 * Turns a BGRA picture into the bytes of a JPG, DDS or CUR file in memory. The JPG goes through
 * libjpeg row by row, while the other two are written field by field as little-endian headers
 * followed by the raw pixels. Those headers have no names for their fields, so the order of the
 * writes is the file layout, and adding or dropping one shifts everything after it.
 */
#include "tools/datagen/PictureEncoders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace datagen {
namespace {

void PutLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    // Lowest byte first by shifting, so the host's own byte order does not matter: 0x00FF0000
    // becomes 00 00 FF 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const plat::CpuImage& image, int quality)
{
    if (image.Empty())
        return {};
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as it grows. Pointer and size are final
    // only after jpeg_finish_compress, and jpeg_destroy_compress does not free it, hence the copy
    // and the free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 4;
    // The input format has to be set before jpeg_set_defaults, which derives the file's colour
    // space from it. The extended BGRA layout lets rows be passed without conversion; the fourth
    // byte is ignored.
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.Row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> EncodeDds(const plat::CpuImage& image)
{
    if (image.Empty())
        return {};
    constexpr uint32_t kFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000; // caps, height, width, pitch, pixel format
    constexpr uint32_t kRgbWithAlpha = 0x40 | 0x1;
    constexpr uint32_t kCapsTexture = 0x1000;
    std::vector<uint8_t> out{'D', 'D', 'S', ' '};
    // Header size without the four magic bytes, so the pixels start at offset 128.
    PutLe32(out, 124);
    PutLe32(out, kFlags);
    PutLe32(out, static_cast<uint32_t>(image.height));
    PutLe32(out, static_cast<uint32_t>(image.width));
    PutLe32(out, static_cast<uint32_t>(image.Pitch()));
    PutLe32(out, 0); // depth
    PutLe32(out, 0); // mip count
    for (int i = 0; i < 11; ++i)
        PutLe32(out, 0); // reserved
    PutLe32(out, 32);    // pixel format size
    PutLe32(out, kRgbWithAlpha);
    PutLe32(out, 0);     // no FourCC
    PutLe32(out, 32);
    // Channel masks in the order red, green, blue, alpha.
    PutLe32(out, 0x00FF0000u);
    PutLe32(out, 0x0000FF00u);
    PutLe32(out, 0x000000FFu);
    PutLe32(out, 0xFF000000u);
    PutLe32(out, kCapsTexture);
    for (int i = 0; i < 4; ++i)
        PutLe32(out, 0); // caps2..4, reserved
    // B, G, R, A bytes are the little-endian A8R8G8B8 the masks describe.
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    return out;
}

std::vector<uint8_t> EncodeCur(const plat::CpuImage& image, int hotX, int hotY)
{
    // A directory entry has one byte for each side, in which 0 stands for 256; larger pictures
    // cannot be described.
    if (image.Empty() || image.width > 256 || image.height > 256)
        return {};
    // One bit per pixel, with rows padded to four bytes: width 32 takes 4 bytes, width 33 takes 8.
    const uint32_t maskRowBytes = static_cast<uint32_t>((image.width + 31) / 32 * 4);
    const uint32_t colourBytes = static_cast<uint32_t>(image.pixels.size());
    const uint32_t maskBytes = maskRowBytes * static_cast<uint32_t>(image.height);
    const uint32_t resourceBytes = 40 + colourBytes + maskBytes;

    std::vector<uint8_t> out;
    PutLe16(out, 0); // reserved
    PutLe16(out, 2); // cursor
    PutLe16(out, 1); // one picture
    out.push_back(static_cast<uint8_t>(image.width == 256 ? 0 : image.width));
    out.push_back(static_cast<uint8_t>(image.height == 256 ? 0 : image.height));
    out.push_back(0); // no palette
    out.push_back(0);
    // In a cursor these two directory fields hold the hot spot; an icon keeps planes and bit depth
    // there.
    PutLe16(out, static_cast<uint32_t>(hotX));
    PutLe16(out, static_cast<uint32_t>(hotY));
    PutLe32(out, resourceBytes);
    PutLe32(out, 6 + 16); // the picture follows the directory
    // BITMAPINFOHEADER: the height counts the colour and the mask halves.
    PutLe32(out, 40);
    PutLe32(out, static_cast<uint32_t>(image.width));
    PutLe32(out, static_cast<uint32_t>(image.height * 2));
    PutLe16(out, 1);
    PutLe16(out, 32);
    PutLe32(out, 0); // no compression
    PutLe32(out, colourBytes + maskBytes);
    for (int i = 0; i < 4; ++i)
        PutLe32(out, 0);
    // Bottom row first.
    for (int y = image.height - 1; y >= 0; --y)
        out.insert(out.end(), image.Row(y), image.Row(y) + image.Pitch());
    // The mask follows the colour rows. Being all zero, it needs no row order of its own.
    out.insert(out.end(), maskBytes, 0);
    return out;
}

} // namespace datagen
