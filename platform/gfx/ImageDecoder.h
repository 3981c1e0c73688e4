#pragma once
#include "platform/gfx/ImageResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Turns image files into CpuImages (B, G, R, A bytes, top row first, straight alpha). PNG
// goes through libpng, JPG through libjpeg-turbo, DDS through our own reader (DdsImage.h).
// The kind is told by the first bytes, not by the file name. Damaged or truncated data is
// refused with an error result; nothing is read past the end of the bytes given.
namespace plat {

// A file on disk; the caller has already resolved the data path (plat::ResolveDataPath).
ImageResult DecodeImageFile(const std::string& path);
ImageResult DecodeImageMemory(const uint8_t* data, size_t size);
inline ImageResult DecodeImageMemory(const std::vector<uint8_t>& bytes)
{
    return DecodeImageMemory(bytes.data(), bytes.size());
}

ImageResult DecodePng(const uint8_t* data, size_t size);
ImageResult DecodeJpeg(const uint8_t* data, size_t size);

// What the first bytes say the data is.
ImageFormat DetectImageFormat(const uint8_t* data, size_t size);

// Reads a whole file; FileNotFound / ReadFailed / None.
ImageError ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace plat
