#include "platform/gfx/ImageEncoder.h"

#include <cstdio>
#include <cstring>

#include <png.h>

namespace plat {

std::vector<uint8_t> EncodePng(const CpuImage& image)
{
    if (image.Empty())
        return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_BGRA;
    // Room for the largest file the picture can give, so it is encoded once: asking for the
    // size first would encode it twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

bool WritePngFile(const CpuImage& image, const std::string& path)
{
    const std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace plat
