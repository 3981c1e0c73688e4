#pragma once
#include "platform/gfx/CpuImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Pictures to PNG files: screenshots of the play-through and the placeholder data. The bytes
// hold no time or text chunk, so the same picture always gives the same file.
namespace plat {

// RGBA PNG of the picture; empty for an empty picture or when libpng refuses it.
std::vector<uint8_t> EncodePng(const CpuImage& image);
// False when the picture cannot be encoded or the file cannot be written.
bool WritePngFile(const CpuImage& image, const std::string& path);

} // namespace plat
