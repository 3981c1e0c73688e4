#pragma once
#include "platform/gfx/CpuImage.h"

#include <cstdint>
#include <vector>

// File bytes of a picture (PNG: plat::EncodePng). Nothing in them depends on the time or the machine: the same
// picture always gives the same bytes. Empty on failure.
namespace datagen {

// Baseline JPG at the given quality; alpha is dropped.
std::vector<uint8_t> EncodeJpeg(const plat::CpuImage& image, int quality = 90);
// Uncompressed 32-bit A8R8G8B8 DDS, one mip level.
std::vector<uint8_t> EncodeDds(const plat::CpuImage& image);
// A Windows cursor (.cur) of one 32-bit picture with its hot spot; the AND mask is clear, the
// alpha channel shapes the pointer.
std::vector<uint8_t> EncodeCur(const plat::CpuImage& image, int hotX, int hotY);

} // namespace datagen
