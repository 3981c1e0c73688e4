#pragma once
#include "platform/gfx/CpuImage.h"

#include <string>
#include <utility>

// What the image decoders give back: the picture, or why there is none.
namespace plat {

enum class ImageFormat {
    Unknown,
    Png,
    Jpeg,
    Dds,
};

enum class ImageError {
    None,
    FileNotFound,  // no such file (or a folder)
    ReadFailed,    // the file exists but could not be read
    Empty,         // zero bytes
    UnknownFormat, // not PNG, JPG or DDS
    Truncated,     // the data ends before the picture does
    Corrupt,       // a header field or the compressed data makes no sense
    Unsupported,   // valid, but a kind of picture we do not read (cube maps, DX10 DDS, ...)
    TooLarge,      // a side above kMaxImageSide or more than kMaxImagePixels pixels
};

// Limits that keep a damaged or hostile header from asking for gigabytes.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

struct ImageResult {
    CpuImage image;
    ImageFormat format = ImageFormat::Unknown;
    ImageError error = ImageError::None;
    std::string message; // a line for the log when something went wrong

    bool Ok() const { return error == ImageError::None; }
    explicit operator bool() const { return Ok(); }

    static ImageResult Fail(ImageFormat format, ImageError error, std::string message)
    {
        ImageResult r;
        r.format = format;
        r.error = error;
        r.message = std::move(message);
        return r;
    }
};

inline const char* ImageErrorName(ImageError error)
{
    switch (error) {
    case ImageError::None: return "no error";
    case ImageError::FileNotFound: return "file not found";
    case ImageError::ReadFailed: return "read failed";
    case ImageError::Empty: return "empty file";
    case ImageError::UnknownFormat: return "unknown image format";
    case ImageError::Truncated: return "truncated";
    case ImageError::Corrupt: return "corrupt";
    case ImageError::Unsupported: return "unsupported";
    case ImageError::TooLarge: return "too large";
    }
    return "?";
}

// True when a picture of this size may be decoded.
inline bool ImageSizeAllowed(long long width, long long height)
{
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

} // namespace plat
