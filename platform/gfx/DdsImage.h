#pragma once
#include "platform/gfx/ImageResult.h"

#include <cstddef>
#include <cstdint>

// Our reader of DirectDraw Surface files: the top mip level of a 2D picture in DXT1 (with its
// 1-bit alpha), DXT2/DXT3, DXT4/DXT5 or an uncompressed format described by bit masks
// (A8R8G8B8, X8R8G8B8, R8G8B8, A8B8G8R8, R5G6B5, A1R5G5B5, A4R4G4B4, L8, A8L8, A8, ...),
// decompressed into a CpuImage. Every header field the reader relies on is checked against
// the others and against the file size before a byte of pixel data is read; the data of
// every mip level the header announces must be present. The pitch / linear-size field is not
// used (writers disagree on it; rows are always packed), so it is not held against the file.
namespace plat {

constexpr size_t kDdsHeaderBytes = 128; // "DDS " and the 124-byte header

ImageResult DecodeDds(const uint8_t* data, size_t size);

// True when the bytes start like a DDS file.
bool LooksLikeDds(const uint8_t* data, size_t size);

} // namespace plat
