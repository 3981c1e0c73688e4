#pragma once
#include "platform/os/Rect.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

// A picture in memory, as every decoder hands it over and as textures keep it for hit tests
// and masks. Rows run top to bottom, packed (pitch = width x 4), and each pixel is four bytes
// in the order blue, green, red, alpha: the memory order of A8R8G8B8, so byte 3 is alpha and
// the device takes the rows as they are (PixelLayout::BGRA). Alpha is straight, not
// premultiplied.
namespace plat {

// Pixel memory taken zeroed from the system and not written again when a vector grows into it:
// a large picture (a video's texture) costs no pass over memory it may never use, and its
// pages are only touched where pixels land.
template <class T> struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept { }
    T* allocate(std::size_t n)
    {
        if (void* p = std::calloc(n, sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Growing leaves the new elements as allocated: zero for a fresh allocation.
    template <class U> void construct(U*) noexcept { }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

struct CpuImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t, ZeroedAllocator<uint8_t>> pixels; // width x height x 4 bytes

    static constexpr int kBytesPerPixel = 4;

    // An image of that size, every pixel transparent black; empty for sizes below 1.
    static CpuImage Make(int width, int height);

    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    int Pitch() const { return width * kBytesPerPixel; }
    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Pitch(); }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Pitch(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // 0xAARRGGBB of a pixel; 0 outside the image.
    uint32_t GetArgb(int x, int y) const;
    // Does nothing outside the image.
    void SetArgb(int x, int y, uint32_t argb);
    // Every pixel the same colour.
    void Fill(uint32_t argb);
};

// The smallest power of two at least as large as n; 1 for n up to 1.
int NextPowerOfTwo(int n);

// The smallest rectangle holding every pixel whose alpha is not 0; empty (all zero) when the
// image has none.
Rect VisibleBounds(const CpuImage& image);

// The picture copied into the top-left corner of an image of the given size; the rest is
// transparent black, anything beyond the new size is cut off.
CpuImage PadImage(const CpuImage& source, int width, int height);

// The whole picture scaled to the given size with a box filter when shrinking and a linear
// filter when growing (colours weighted by alpha, so transparent pixels do not darken the
// edges). The same size gives an exact copy.
CpuImage ResizeImage(const CpuImage& source, int width, int height);

} // namespace plat
