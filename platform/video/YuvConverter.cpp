#include "platform/video/YuvConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORTA_YUV_WIDE 1 // AVX2 code, run only where the processor has it
#endif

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

#if defined(__SSE2__)
// Sixteen pixels at a time in 16-bit lanes, with exactly the results of the formulas above.
// The 8.8 products do not fit 16 bits, so each factor is split into a multiple of 256 (whole
// units added after the shift, which floor division allows) and a remainder small enough
// that every sum stays inside 16 bits:
//   298 y + 128 - 298 x 16          = 256 y + (42 y - 4640)
//   + 409 cr                        = 256 cr + 153 cr
//   - 100 cb - 208 cr               = -256 cr + (48 cr - 100 cb)
//   + 516 cb                        = 512 cb + 4 cb
// so R = y + cr + ((42 y - 4640 + 153 cr) >> 8), and so on, clamped to 0..255.
static_assert(kLuma == 298 && kCrToR == 409 && kCbToG == 100 && kCrToG == 208 && kCbToB == 516,
              "the split factors below follow these");

struct ChromaLanes {
    __m128i r1, r2, g1, g2, b1, b2; // whole units and remainders, one 16-bit lane per pixel
};

inline ChromaLanes ChromaFor(__m128i cb, __m128i cr)
{
    const __m128i bias = _mm_set1_epi16(128);
    cb = _mm_sub_epi16(cb, bias);
    cr = _mm_sub_epi16(cr, bias);
    return {cr,
            _mm_mullo_epi16(cr, _mm_set1_epi16(153)),
            _mm_sub_epi16(_mm_setzero_si128(), cr),
            _mm_sub_epi16(_mm_mullo_epi16(cr, _mm_set1_epi16(48)), _mm_mullo_epi16(cb, _mm_set1_epi16(100))),
            _mm_add_epi16(cb, cb),
            _mm_slli_epi16(cb, 2)};
}

// Eight pixels of luma (16-bit lanes) with their chroma lanes -> B, G, R as 16-bit lanes.
inline void Channels(__m128i y, const ChromaLanes& c, __m128i& b, __m128i& g, __m128i& r)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(y, _mm_set1_epi16(42)), _mm_set1_epi16(-4640));
    r = _mm_add_epi16(_mm_add_epi16(y, c.r1), _mm_srai_epi16(_mm_add_epi16(t, c.r2), 8));
    g = _mm_add_epi16(_mm_add_epi16(y, c.g1), _mm_srai_epi16(_mm_add_epi16(t, c.g2), 8));
    b = _mm_add_epi16(_mm_add_epi16(y, c.b1), _mm_srai_epi16(_mm_add_epi16(t, c.b2), 8));
}

inline __m128i MaskAlpha(__m128i m)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(m, _mm_set1_epi16(42)), _mm_set1_epi16(-4640));
    return _mm_add_epi16(m, _mm_srai_epi16(t, 8));
}

// Pixels of the row whose chroma starts on a sample of its own (an even frame column for
// 4:2:0 and 4:2:2), sixteen at a time; returns how many were done.
template <int ShiftX, bool Mask>
int ConvertRowVector(const uint8_t* yRow, const uint8_t* cbRow, const uint8_t* crRow, int picX, int width,
    int maskOffsetX, uint8_t* out)
{
    if (ShiftX != 0 && (picX & 1))
        return 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi16(255);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const uint8_t* yp = yRow + picX + x;
        const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yp));
        const __m128i yLo = _mm_unpacklo_epi8(y8, zero);
        const __m128i yHi = _mm_unpackhi_epi8(y8, zero);
        ChromaLanes lo, hi;
        if constexpr (ShiftX != 0) {
            const int c = (picX + x) >> 1;
            const __m128i cb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cbRow + c)), zero);
            const __m128i cr = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(crRow + c)), zero);
            // One chroma sample for each pair of pixels.
            lo = ChromaFor(_mm_unpacklo_epi16(cb, cb), _mm_unpacklo_epi16(cr, cr));
            hi = ChromaFor(_mm_unpackhi_epi16(cb, cb), _mm_unpackhi_epi16(cr, cr));
        } else {
            const __m128i cb8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cbRow + picX + x));
            const __m128i cr8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(crRow + picX + x));
            lo = ChromaFor(_mm_unpacklo_epi8(cb8, zero), _mm_unpacklo_epi8(cr8, zero));
            hi = ChromaFor(_mm_unpackhi_epi8(cb8, zero), _mm_unpackhi_epi8(cr8, zero));
        }
        __m128i bLo, gLo, rLo, bHi, gHi, rHi;
        Channels(yLo, lo, bLo, gLo, rLo);
        Channels(yHi, hi, bHi, gHi, rHi);
        __m128i aLo = opaque, aHi = opaque;
        if constexpr (Mask) {
            const __m128i m8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yp + maskOffsetX));
            aLo = MaskAlpha(_mm_unpacklo_epi8(m8, zero));
            aHi = MaskAlpha(_mm_unpackhi_epi8(m8, zero));
        }
        // Saturating packs clamp to 0..255; then B G R A per pixel.
        const __m128i b8 = _mm_packus_epi16(bLo, bHi);
        const __m128i g8 = _mm_packus_epi16(gLo, gHi);
        const __m128i r8 = _mm_packus_epi16(rLo, rHi);
        const __m128i a8 = _mm_packus_epi16(aLo, aHi);
        const __m128i bgLo = _mm_unpacklo_epi8(b8, g8), bgHi = _mm_unpackhi_epi8(b8, g8);
        const __m128i raLo = _mm_unpacklo_epi8(r8, a8), raHi = _mm_unpackhi_epi8(r8, a8);
        __m128i* o = reinterpret_cast<__m128i*>(out + static_cast<size_t>(x) * 4);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
    return x;
}
#endif

#if defined(VORTA_YUV_WIDE)
#define VORTA_AVX2 __attribute__((target("avx2")))

// The same sums as the sixteen-pixel code above, thirty-two pixels at a time. AVX2 unpacks
// and packs work inside each 128-bit half, so the rows are put in that order on the way in
// and back in pixel order on the way out.
struct ChromaLanes256 {
    __m256i r1, r2, g1, g2, b1, b2;
};

VORTA_AVX2 inline ChromaLanes256 ChromaFor256(__m256i cb, __m256i cr)
{
    const __m256i bias = _mm256_set1_epi16(128);
    cb = _mm256_sub_epi16(cb, bias);
    cr = _mm256_sub_epi16(cr, bias);
    return {cr,
            _mm256_mullo_epi16(cr, _mm256_set1_epi16(153)),
            _mm256_sub_epi16(_mm256_setzero_si256(), cr),
            _mm256_sub_epi16(_mm256_mullo_epi16(cr, _mm256_set1_epi16(48)), _mm256_mullo_epi16(cb, _mm256_set1_epi16(100))),
            _mm256_add_epi16(cb, cb),
            _mm256_slli_epi16(cb, 2)};
}

VORTA_AVX2 inline void Channels256(__m256i y, const ChromaLanes256& c, __m256i& b, __m256i& g, __m256i& r)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(y, _mm256_set1_epi16(42)), _mm256_set1_epi16(-4640));
    r = _mm256_add_epi16(_mm256_add_epi16(y, c.r1), _mm256_srai_epi16(_mm256_add_epi16(t, c.r2), 8));
    g = _mm256_add_epi16(_mm256_add_epi16(y, c.g1), _mm256_srai_epi16(_mm256_add_epi16(t, c.g2), 8));
    b = _mm256_add_epi16(_mm256_add_epi16(y, c.b1), _mm256_srai_epi16(_mm256_add_epi16(t, c.b2), 8));
}

VORTA_AVX2 inline __m256i MaskAlpha256(__m256i m)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(m, _mm256_set1_epi16(42)), _mm256_set1_epi16(-4640));
    return _mm256_add_epi16(m, _mm256_srai_epi16(t, 8));
}

// 32 bytes -> pixels 0..15 and 16..31 as 16-bit lanes, in pixel order.
VORTA_AVX2 inline void Widen32(const uint8_t* p, __m256i& lo, __m256i& hi)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    lo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
    hi = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
}

template <int ShiftX, bool Mask>
VORTA_AVX2 int ConvertRowVector256(const uint8_t* yRow, const uint8_t* cbRow, const uint8_t* crRow, int picX,
    int width, int maskOffsetX, uint8_t* out)
{
    if (ShiftX != 0 && (picX & 1))
        return 0;
    const __m256i opaque = _mm256_set1_epi16(255);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        const uint8_t* yp = yRow + picX + x;
        __m256i yLo, yHi;
        Widen32(yp, yLo, yHi);
        ChromaLanes256 lo, hi;
        if constexpr (ShiftX != 0) {
            const int c = (picX + x) >> 1;
            const __m128i cb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cbRow + c));
            const __m128i cr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(crRow + c));
            // One chroma sample for each pair of pixels.
            lo = ChromaFor256(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(cb, cb)), _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(cr, cr)));
            hi = ChromaFor256(_mm256_cvtepu8_epi16(_mm_unpackhi_epi8(cb, cb)), _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(cr, cr)));
        } else {
            __m256i cbLo, cbHi, crLo, crHi;
            Widen32(cbRow + picX + x, cbLo, cbHi);
            Widen32(crRow + picX + x, crLo, crHi);
            lo = ChromaFor256(cbLo, crLo);
            hi = ChromaFor256(cbHi, crHi);
        }
        __m256i bLo, gLo, rLo, bHi, gHi, rHi;
        Channels256(yLo, lo, bLo, gLo, rLo);
        Channels256(yHi, hi, bHi, gHi, rHi);
        __m256i aLo = opaque, aHi = opaque;
        if constexpr (Mask) {
            __m256i mLo, mHi;
            Widen32(yp + maskOffsetX, mLo, mHi);
            aLo = MaskAlpha256(mLo);
            aHi = MaskAlpha256(mHi);
        }
        // Saturating packs clamp to 0..255. Each 128-bit half of a packed register holds
        // pixels 0..7 | 16..23 (low half) and 8..15 | 24..31 (high half).
        const __m256i b8 = _mm256_packus_epi16(bLo, bHi);
        const __m256i g8 = _mm256_packus_epi16(gLo, gHi);
        const __m256i r8 = _mm256_packus_epi16(rLo, rHi);
        const __m256i a8 = _mm256_packus_epi16(aLo, aHi);
        const __m256i bgLo = _mm256_unpacklo_epi8(b8, g8), bgHi = _mm256_unpackhi_epi8(b8, g8); // 0..7 | 8..15; 16..23 | 24..31
        const __m256i raLo = _mm256_unpacklo_epi8(r8, a8), raHi = _mm256_unpackhi_epi8(r8, a8);
        const __m256i p0 = _mm256_unpacklo_epi16(bgLo, raLo); // pixels 0..3 | 8..11
        const __m256i p1 = _mm256_unpackhi_epi16(bgLo, raLo); // 4..7 | 12..15
        const __m256i p2 = _mm256_unpacklo_epi16(bgHi, raHi); // 16..19 | 24..27
        const __m256i p3 = _mm256_unpackhi_epi16(bgHi, raHi); // 20..23 | 28..31
        __m256i* o = reinterpret_cast<__m256i*>(out + static_cast<size_t>(x) * 4);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p0, p1, 0x31));
        _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p2, p3, 0x20));
        _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
    }
    return x;
}

#endif

template <int ShiftX, bool Mask, YuvSimd Simd>
void ConvertRowsAt(const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst, int dstStride)
{
    for (int row = 0; row < height; ++row) {
        const int fy = src.picY + row;
        const int cy = fy >> src.chromaShiftY;
        const uint8_t* yRow = src.y.data + static_cast<std::ptrdiff_t>(fy) * src.y.stride;
        const uint8_t* cbRow = src.cb.data + static_cast<std::ptrdiff_t>(cy) * src.cb.stride;
        const uint8_t* crRow = src.cr.data + static_cast<std::ptrdiff_t>(cy) * src.cr.stride;
        uint8_t* out = dst + static_cast<std::ptrdiff_t>(row) * dstStride;
        int done = 0;
#if defined(VORTA_YUV_WIDE)
        // The rest of the row each narrower way in turn, down to one pixel at a time.
        if constexpr (Simd == YuvSimd::Avx2)
            done = ConvertRowVector256<ShiftX, Mask>(yRow, cbRow, crRow, src.picX, width, maskOffsetX, out);
#endif
#if defined(__SSE2__)
        if constexpr (Simd != YuvSimd::None)
            done += ConvertRowVector<ShiftX, Mask>(yRow, cbRow, crRow, src.picX + done, width - done, maskOffsetX,
                out + static_cast<size_t>(done) * 4);
#endif
        if (done < width)
            ConvertRow<ShiftX, Mask>(yRow, cbRow, crRow, src.picX + done, width - done, maskOffsetX,
                out + static_cast<size_t>(done) * 4);
    }
}

#if defined(VORTA_YUV_WIDE)
// Compiled for their instruction sets as a whole, so the row code above is inlined with its
// wide instructions.
template <int ShiftX, bool Mask>
VORTA_AVX2 void ConvertRowsAvx2(const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst,
    int dstStride)
{
    ConvertRowsAt<ShiftX, Mask, YuvSimd::Avx2>(src, width, height, maskOffsetX, dst, dstStride);
}
#endif

template <int ShiftX, bool Mask>
void ConvertRows(YuvSimd simd, const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst,
    int dstStride)
{
#if defined(VORTA_YUV_WIDE)
    if (simd == YuvSimd::Avx2)
        return ConvertRowsAvx2<ShiftX, Mask>(src, width, height, maskOffsetX, dst, dstStride);
#endif
    if (simd == YuvSimd::None)
        return ConvertRowsAt<ShiftX, Mask, YuvSimd::None>(src, width, height, maskOffsetX, dst, dstStride);
    ConvertRowsAt<ShiftX, Mask, YuvSimd::Sse2>(src, width, height, maskOffsetX, dst, dstStride);
}

YuvSimd DetectSimd()
{
#if defined(VORTA_YUV_WIDE)
    if (__builtin_cpu_supports("avx2"))
        return YuvSimd::Avx2;
#endif
#if defined(__SSE2__)
    return YuvSimd::Sse2;
#else
    return YuvSimd::None;
#endif
}

} // namespace

YuvSimd BestYuvSimd()
{
    static const YuvSimd best = DetectSimd();
    return best;
}

void ConvertYuvToBgra(const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst, int dstStride)
{
    ConvertYuvToBgraUsing(BestYuvSimd(), src, width, height, maskOffsetX, dst, dstStride);
}

void ConvertYuvToBgraUsing(YuvSimd simd, const YuvPicture& src, int width, int height, int maskOffsetX, uint8_t* dst,
    int dstStride)
{
    if (!dst || width <= 0 || height <= 0 || !src.y.data || !src.cb.data || !src.cr.data)
        return;
    simd = std::min(simd, BestYuvSimd());
    const bool mask = maskOffsetX >= 0;
    if (src.chromaShiftX != 0) {
        if (mask)
            ConvertRows<1, true>(simd, src, width, height, maskOffsetX, dst, dstStride);
        else
            ConvertRows<1, false>(simd, src, width, height, maskOffsetX, dst, dstStride);
    } else {
        if (mask)
            ConvertRows<0, true>(simd, src, width, height, maskOffsetX, dst, dstStride);
        else
            ConvertRows<0, false>(simd, src, width, height, maskOffsetX, dst, dstStride);
    }
}

} // namespace plat
