#pragma once
#include "platform/gfx/CpuImage.h"

#include <cstdint>
#include <functional>
#include <vector>

// Ogg Theora placeholder videos (no sound track). Each frame comes from a painter as a
// picture of the coded size; the encoder has no randomness and the serial number is given,
// so the same spec and pictures always give the same bytes.
namespace datagen {

struct VideoSpec {
    int width = 64;  // the coded picture (for side-by-side alpha: colour and mask together)
    int height = 48;
    int frames = 10;
    int fpsNumerator = 25;
    int fpsDenominator = 1;
    int serial = 1;
};

std::vector<uint8_t> EncodeTheora(const VideoSpec& spec, const std::function<plat::CpuImage(int frame)>& paint);

} // namespace datagen
