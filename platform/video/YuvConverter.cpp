#include "platform/video/YuvConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace plat {
namespace {

// BT.601 video range in 8.8 fixed point.
constexpr int kLuma = 298;     // 255 / 219
constexpr int kCrToR = 409;
constexpr int kCbToG = 100;
constexpr int kCrToG = 208;
constexpr int kCbToB = 516;

constexpr int kLumaBias = 128 - kLuma * 16; // black level removed, rounding half added
constexpr int kChunk = 256;                 // pixels worked on at a time, on the stack

static_assert(std::endian::native == std::endian::little, "pixels are packed as little-endian words");

inline uint32_t Clamp8(int v)
{
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

// Chroma terms for n pixels from frame column fx on, each chroma sample worked out once.
template <int ShiftX>
void ChromaTerms(const uint8_t* __restrict cbRow, const uint8_t* __restrict crRow, int fx, int n, int* __restrict rt,
    int* __restrict gt, int* __restrict bt)
{
    auto put = [&](int i, int c, int count) {
        const int cb = cbRow[c] - 128;
        const int cr = crRow[c] - 128;
        for (int k = i; k < i + count; ++k) {
            rt[k] = kCrToR * cr;
            gt[k] = -kCbToG * cb - kCrToG * cr;
            bt[k] = kCbToB * cb;
        }
    };
    if constexpr (ShiftX == 0) {
        for (int i = 0; i < n; ++i)
            put(i, fx + i, 1);
        return;
    }
    int i = 0;
    if (fx & 1) {
        put(0, fx >> 1, 1);
        i = 1;
    }
    for (; i + 1 < n; i += 2)
        put(i, (fx + i) >> 1, 2);
    if (i < n)
        put(i, (fx + i) >> 1, 1);
}

// Plain element-wise work over a whole chunk (a fixed count, so even the cautious -O2 cost
// model turns it into vector code).
template <bool Mask>
void PackPixels(const uint8_t* __restrict yp, const uint8_t* __restrict mp, const int* __restrict rt,
    const int* __restrict gt, const int* __restrict bt, uint32_t* __restrict out)
{
    for (int i = 0; i < kChunk; ++i) {
        const int l = kLuma * yp[i] + kLumaBias;
        uint32_t a = 255;
        if constexpr (Mask)
            a = Clamp8((kLuma * mp[i] + kLumaBias) >> 8);
        out[i] = Clamp8((l + bt[i]) >> 8) | Clamp8((l + gt[i]) >> 8) << 8 | Clamp8((l + rt[i]) >> 8) << 16 | a << 24;
    }
}

template <int ShiftX, bool Mask>
void ConvertRow(const uint8_t* yRow, const uint8_t* cbRow, const uint8_t* crRow, int picX, int width, int maskOffsetX,
    uint8_t* out)
{
    int rt[kChunk] = {}, gt[kChunk] = {}, bt[kChunk] = {};
    uint8_t yl[kChunk] = {}, ml[kChunk] = {};
    uint32_t packed[kChunk];
    for (int x0 = 0; x0 < width; x0 += kChunk) {
        const int n = std::min(kChunk, width - x0);
        ChromaTerms<ShiftX>(cbRow, crRow, picX + x0, n, rt, gt, bt);
        // Copied so the planes are never read past the picture.
        const uint8_t* yp = yRow + picX + x0;
        std::memcpy(yl, yp, static_cast<size_t>(n));
        if constexpr (Mask)
            std::memcpy(ml, yp + maskOffsetX, static_cast<size_t>(n));
        PackPixels<Mask>(yl, ml, rt, gt, bt, packed);
        std::memcpy(out + static_cast<size_t>(x0) * 4, packed, static_cast<size_t>(n) * 4);
    }
}

template <int ShiftX, bool Mask>
void ConvertRows(const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst, int dstStride)
{
    for (int row = 0; row < height; ++row) {
        const int fy = src.picY + row;
        const int cy = fy >> src.chromaShiftY;
        ConvertRow<ShiftX, Mask>(src.y.data + static_cast<std::ptrdiff_t>(fy) * src.y.stride,
            src.cb.data + static_cast<std::ptrdiff_t>(cy) * src.cb.stride,
            src.cr.data + static_cast<std::ptrdiff_t>(cy) * src.cr.stride, src.picX, width, maskOffsetX,
            dst + static_cast<std::ptrdiff_t>(row) * dstStride);
    }
}

} // namespace

void ConvertYuvToBgra(const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst, int dstStride)
{
    if (!dst || width <= 0 || height <= 0 || !src.y.data || !src.cb.data || !src.cr.data)
        return;
    const bool mask = maskOffsetX >= 0;
    if (src.chromaShiftX != 0) {
        if (mask)
            ConvertRows<1, true>(src, width, height, maskOffsetX, dst, dstStride);
        else
            ConvertRows<1, false>(src, width, height, maskOffsetX, dst, dstStride);
    } else {
        if (mask)
            ConvertRows<0, true>(src, width, height, maskOffsetX, dst, dstStride);
        else
            ConvertRows<0, false>(src, width, height, maskOffsetX, dst, dstStride);
    }
}

} // namespace plat
