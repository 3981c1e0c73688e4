/*
 * Turns PNG, JPEG and DDS bytes into BGRA images, or into a result that says why not. A file is
 * read whole, its leading bytes pick the decoder, and each decoder here checks the signature again
 * because it can also be called directly. Both the PNG and the JPEG path check the size from the
 * header before allocating pixels. libpng reports failure by return value, while libjpeg errors
 * leave through longjmp, which shapes how the JPEG code is split up.
 */
#include "platform/gfx/ImageDecoder.h"

#include "platform/gfx/DdsImage.h"
#include "platform/os/DataFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace plat {

ImageFormat DetectImageFormat(const uint8_t* data, size_t size)
{
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data) {
        return ImageFormat::Unknown;
    }
    // The size test comes first in each check, so short input is not read past its end.
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        return ImageFormat::Png;
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return ImageFormat::Jpeg;
    }
    if (LooksLikeDds(data, size)) {
        return ImageFormat::Dds;
    }
    return ImageFormat::Unknown;
}

ImageError ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    DataFile file = DataFile::Open(path, datakind::kPicture);
    if (!file) {
        // A failed open counts as not found if the DataFile says so or nothing exists at the path;
        // otherwise the file is there but unreadable.
        return file.RefusedAsMissing() || !std::filesystem::exists(path) ? ImageError::FileNotFound
                                                                         : ImageError::ReadFailed;
    }
    if (file.ReadAll(bytes))
        return ImageError::None;
    return file.RefusedAsMissing() ? ImageError::FileNotFound : ImageError::ReadFailed;
}

ImageResult DecodeImageFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const ImageError error = ReadWholeFile(path, bytes);
    if (error != ImageError::None) {
        return ImageResult::Fail(ImageFormat::Unknown, error, std::string(ImageErrorName(error)) + ": " + path);
    }
    // A file of zero bytes reads without error and is turned down here as Empty.
    ImageResult result = DecodeImageMemory(bytes.data(), bytes.size());
    if (!result.Ok()) {
        result.message += " (" + path + ")";
    }
    return result;
}

ImageResult DecodeImageMemory(const uint8_t* data, size_t size)
{
    if (!data || size == 0) {
        return ImageResult::Fail(ImageFormat::Unknown, ImageError::Empty, "no image data");
    }
    switch (DetectImageFormat(data, size)) {
    case ImageFormat::Png: return DecodePng(data, size);
    case ImageFormat::Jpeg: return DecodeJpeg(data, size);
    case ImageFormat::Dds: return DecodeDds(data, size);
    case ImageFormat::Unknown: break;
    }
    return ImageResult::Fail(ImageFormat::Unknown, ImageError::UnknownFormat, "not a PNG, JPG or DDS picture");
}

// --- PNG ---

namespace {

// Walks the chunk list: true when an IEND chunk lies wholly inside the data. libpng stops
// reading after the pixels, so a file cut off after them would pass unnoticed otherwise.
bool PngReachesEnd(const uint8_t* data, size_t size)
{
    // Starts after the 8-byte signature, so the caller must have checked that first. Each chunk
    // takes 12 bytes (length, type, checksum) plus its data; the checksum is not examined here.
    size_t at = 8;
    while (at + 12 <= size) {
        const size_t length = (size_t(data[at]) << 24) | (size_t(data[at + 1]) << 16) | (size_t(data[at + 2]) << 8) |
                              size_t(data[at + 3]);
        // The loop condition keeps size - at - 12 from wrapping below zero. Comparing the length
        // with what remains also avoids an overflow in at + 12 + length.
        if (length > 0x7FFFFFFF || length > size - at - 12) {
            return false;
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
            return true;
        }
        at += 12 + length;
    }
    return false;
}

} // namespace

ImageResult DecodePng(const uint8_t* data, size_t size)
{
    auto fail = [](ImageError error, const std::string& why) {
        return ImageResult::Fail(ImageFormat::Png, error, "PNG: " + why);
    };
    if (DetectImageFormat(data, size) != ImageFormat::Png) {
        return fail(ImageError::UnknownFormat, "no PNG signature");
    }
    if (!PngReachesEnd(data, size)) {
        return fail(ImageError::Truncated, "data ends before the IEND chunk");
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        const std::string why = png.message;
        png_image_free(&png);
        return fail(why.find("end of data") != std::string::npos ? ImageError::Truncated : ImageError::Corrupt, why);
    }
    // Tested before the pixels are allocated. 8192 x 8192 is exactly the 67108864 pixels allowed;
    // 16384 x 16384 passes the side limit but has four times too many.
    if (!ImageSizeAllowed(png.width, png.height)) {
        const std::string why = std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels";
        png_image_free(&png);
        return fail(ImageError::TooLarge, why);
    }
    // libpng converts whatever the file stores, such as palette or grey, to this 8-bit layout
    // during the final read.
    png.format = PNG_FORMAT_BGRA;
    ImageResult result;
    result.format = ImageFormat::Png;
    result.image = CpuImage::Make(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, result.image.pixels.data(), result.image.Pitch(), nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        // libpng gives only text here, so its wording decides between Truncated and Corrupt.
        return fail(why.find("end of data") != std::string::npos || why.find("Not enough") != std::string::npos
                        ? ImageError::Truncated
                        : ImageError::Corrupt,
                    why);
    }
    png_image_free(&png);
    return result;
}

// --- JPEG ---

namespace {

struct JpegError {
    jpeg_error_mgr mgr; // first, so the library's pointer is ours
    std::jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, err->message);
    // libjpeg requires error_exit not to return, so control goes back to the setjmp in
    // DecodeJpegCore.
    std::longjmp(err->jump, 1);
}

// libjpeg pads a truncated stream with a fake end and goes on; we refuse the picture.
void OnJpegMessage(j_common_ptr info, int level)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    // Negative levels are warnings. Those other than the early end, and trace messages, are
    // ignored and decoding goes on.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        err->truncated = true;
        info->err->format_message(info, err->message);
        std::longjmp(err->jump, 1);
    }
}

struct JpegOutput {
    CpuImage* image;
    ImageError error;
    char message[JMSG_LENGTH_MAX];
};

// Kept out of DecodeJpegCore so that the temporary CpuImage is destroyed before libjpeg can jump
// again; longjmp must not skip destructors.
bool AllocateJpeg(JpegOutput& out, JDIMENSION width, JDIMENSION height)
{
    if (!ImageSizeAllowed(width, height)) {
        out.error = ImageError::TooLarge;
        std::snprintf(out.message, sizeof out.message, "%u x %u pixels", unsigned(width), unsigned(height));
        return false;
    }
    *out.image = CpuImage::Make(static_cast<int>(width), static_cast<int>(height));
    return true;
}

// CMYK as Adobe writes it (inverted) or plain, to B, G, R, opaque.
void CmykRowToBgra(uint8_t* row, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, row += 4) {
        // All four are read before any is written, because the row is converted in place.
        int c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // At this point 255 means no ink, so colour times k gives the light left, and + 127 rounds
        // to nearest. With c = 255, m = 0, y = 0, k = 255 the pixel is pure red: 0, 0, 255.
        row[0] = static_cast<uint8_t>((y * k + 127) / 255);
        row[1] = static_cast<uint8_t>((m * k + 127) / 255);
        row[2] = static_cast<uint8_t>((c * k + 127) / 255);
        row[3] = 255;
    }
}

// Only plain C objects live in this frame: the error handler jumps back into it.
void DecodeJpegCore(const uint8_t* data, size_t size, JpegOutput* out)
{
    jpeg_decompress_struct info;
    JpegError err;
    // Zeroed so that jpeg_destroy_decompress finds null pointers if creating the decompressor
    // fails.
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.emit_message = OnJpegMessage;
    err.truncated = false;
    err.message[0] = '\0';
    // Errors from the library calls below land here a second time with a nonzero value. The
    // handlers must be set and the jump buffer filled before the first such call.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        out->error = err.truncated ? ImageError::Truncated : ImageError::Corrupt;
        std::memcpy(out->message, err.message, sizeof out->message);
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // libjpeg can turn YCCK into CMYK but not into RGB, so both kinds come out as CMYK and are
    // converted row by row below.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (!AllocateJpeg(*out, info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_start_decompress(&info);
    // The buffer was sized from the header, so a different output size or pixel width would write
    // outside its rows.
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        out->error = ImageError::Unsupported;
        std::snprintf(out->message, sizeof out->message, "unexpected output layout");
        return;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->image->Row(static_cast<int>(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            break;
        }
        if (cmyk) {
            CmykRowToBgra(row, out->image->width, info.saw_Adobe_marker);
        }
    }
    // Reads on to the end marker, so a stream cut off after the last row is still refused. If the
    // loop stopped early, this call raises an error for the rows not read.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

} // namespace

ImageResult DecodeJpeg(const uint8_t* data, size_t size)
{
    if (DetectImageFormat(data, size) != ImageFormat::Jpeg) {
        return ImageResult::Fail(ImageFormat::Jpeg, ImageError::UnknownFormat, "JPG: no JPEG signature");
    }
    ImageResult result;
    result.format = ImageFormat::Jpeg;
    JpegOutput out{&result.image, ImageError::None, {}};
    DecodeJpegCore(data, size, &out);
    // The failure result is a fresh one, so partly decoded pixels are dropped with the old.
    if (out.error != ImageError::None) {
        return ImageResult::Fail(ImageFormat::Jpeg, out.error, std::string("JPG: ") + out.message);
    }
    return result;
}

} // namespace plat
