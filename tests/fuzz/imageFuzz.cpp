// PNG, JPG and DDS pictures, told apart by their first bytes as the texture loader does.
#include "platform/gfx/ImageDecoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const plat::ImageResult result = plat::DecodeImageMemory(data, size);
    if (result) {
        // A picture said to be decoded has every pixel it claims.
        const plat::CpuImage& image = result.image;
        const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
        if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected)
            std::abort();
        volatile uint8_t last = image.pixels.back();
        (void)last;
    }
    return 0;
}
