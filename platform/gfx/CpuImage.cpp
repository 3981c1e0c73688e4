#include "platform/gfx/CpuImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

CpuImage CpuImage::Make(int width, int height)
{
    CpuImage image;
    if (width < 1 || height < 1) {
        return image;
    }
    image.width = width;
    image.height = height;
    // A fresh allocation: zero without a pass over it.
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel);
    return image;
}

uint32_t CpuImage::GetArgb(int x, int y) const
{
    if (!Contains(x, y) || pixels.empty()) {
        return 0;
    }
    const uint8_t* p = Row(y) + static_cast<size_t>(x) * kBytesPerPixel;
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

void CpuImage::SetArgb(int x, int y, uint32_t argb)
{
    if (!Contains(x, y) || pixels.empty()) {
        return;
    }
    uint8_t* p = Row(y) + static_cast<size_t>(x) * kBytesPerPixel;
    p[0] = static_cast<uint8_t>(argb);
    p[1] = static_cast<uint8_t>(argb >> 8);
    p[2] = static_cast<uint8_t>(argb >> 16);
    p[3] = static_cast<uint8_t>(argb >> 24);
}

void CpuImage::Fill(uint32_t argb)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                              static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)};
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        std::copy(bytes, bytes + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p <= (1 << 29)) {
        p <<= 1;
    }
    return p;
}

Rect VisibleBounds(const CpuImage& image)
{
    if (image.Empty())
        return {};
    Rect bounds {image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* alpha = image.Row(y) + 3;
        int first = 0;
        while (first < image.width && alpha[first * 4] == 0)
            ++first;
        if (first == image.width)
            continue;
        int last = image.width - 1;
        while (last > first && alpha[last * 4] == 0)
            --last;
        bounds.left = std::min(bounds.left, first);
        bounds.right = std::max(bounds.right, last + 1);
        bounds.top = std::min(bounds.top, y);
        bounds.bottom = y + 1;
    }
    return bounds.right > bounds.left ? bounds : Rect {};
}

CpuImage PadImage(const CpuImage& source, int width, int height)
{
    CpuImage out = CpuImage::Make(width, height);
    if (out.Empty() || source.Empty()) {
        return out;
    }
    const int rows = std::min(height, source.height);
    const size_t rowBytes = static_cast<size_t>(std::min(width, source.width)) * CpuImage::kBytesPerPixel;
    for (int y = 0; y < rows; ++y) {
        std::copy(source.Row(y), source.Row(y) + rowBytes, out.Row(y));
    }
    return out;
}

namespace {

// Contributions of source samples to one destination sample along one axis.
struct Tap {
    int index;
    float weight;
};
struct Taps {
    std::vector<size_t> first; // per destination sample, index into taps; one extra at the end
    std::vector<Tap> taps;
};

Taps MakeTaps(int sourceCount, int destCount)
{
    Taps t;
    t.first.reserve(static_cast<size_t>(destCount) + 1);
    const double scale = static_cast<double>(sourceCount) / destCount;
    for (int i = 0; i < destCount; ++i) {
        t.first.push_back(t.taps.size());
        if (scale >= 1.0) {
            // Box: the source interval this sample covers, weighted by overlap.
            const double begin = i * scale;
            const double end = begin + scale;
            double total = 0.0;
            const size_t start = t.taps.size();
            for (int s = static_cast<int>(std::floor(begin)); s < end && s < sourceCount; ++s) {
                const double overlap = std::min<double>(s + 1, end) - std::max<double>(s, begin);
                if (overlap > 1e-9) {
                    t.taps.push_back({s, static_cast<float>(overlap)});
                    total += overlap;
                }
            }
            for (size_t k = start; k < t.taps.size(); ++k) {
                t.taps[k].weight = static_cast<float>(t.taps[k].weight / total);
            }
        } else {
            // Linear between the two nearest source centres, clamped at the edges.
            const double centre = (i + 0.5) * scale - 0.5;
            const int s0 = static_cast<int>(std::floor(centre));
            const double f = centre - s0;
            const int a = std::clamp(s0, 0, sourceCount - 1);
            const int b = std::clamp(s0 + 1, 0, sourceCount - 1);
            if (a == b || f <= 0.0) {
                t.taps.push_back({f <= 0.0 ? a : b, 1.0f});
            } else {
                t.taps.push_back({a, static_cast<float>(1.0 - f)});
                t.taps.push_back({b, static_cast<float>(f)});
            }
        }
    }
    t.first.push_back(t.taps.size());
    return t;
}

// Filter channels of a pixel, four floats to a group: colour weighted by alpha, then alpha;
// and, only when the picture has fully transparent pixels, plain colour (used where every
// contributing pixel is fully transparent). Lane by lane the arithmetic is that of one float
// per channel, so the bytes come out the same whichever way the compiler packs the lanes.
using Lanes = float __attribute__((vector_size(16)));
using IntLanes = int __attribute__((vector_size(16)));

// One source row as filter channels, `groups` (1 or 2) groups a pixel.
void RowToChannels(const uint8_t* row, int width, int groups, Lanes* out)
{
    for (int x = 0; x < width; ++x, row += 4, out += groups) {
        const float a = row[3] / 255.0f;
        const Lanes plain = {float(row[0]), float(row[1]), float(row[2]), float(row[3])};
        out[0] = plain * Lanes {a, a, a, 1.0f};
        if (groups == 2) {
            out[1] = plain;
        }
    }
}

// Filtered values (never below 0: the weights are not) to the nearest byte.
void StoreBytes(Lanes v, uint8_t* out)
{
#if defined(__SSE2__)
    // Truncated as a cast would; the two saturating packs clamp at 255 as std::min would.
    const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), _mm_setzero_si128());
    const int packed = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &packed, 4);
#else
    const IntLanes rounded = __builtin_convertvector(v + 0.5f, IntLanes);
    for (int c = 0; c < 4; ++c) {
        out[c] = static_cast<uint8_t>(std::min(rounded[c], 255));
    }
#endif
}

// One pixel's filter channels back to straight bytes. With one group every pixel carries some
// alpha (no source pixel was fully transparent), so the weighted colour always serves.
void PixelToBytes(const Lanes* in, int groups, uint8_t* out)
{
    const float alpha = in[0][3];
    if (groups == 1 || alpha > 0.5f) {
        const float scale = 255.0f / alpha;
        StoreBytes(in[0] * Lanes {scale, scale, scale, 1.0f}, out);
    } else {
        Lanes plain = in[1];
        plain[3] = alpha;
        StoreBytes(plain, out);
    }
}

void ChannelsToRow(const Lanes* in, int width, int groups, uint8_t* row)
{
    for (int x = 0; x < width; ++x, in += groups, row += 4) {
        PixelToBytes(in, groups, row);
    }
}

bool HasTransparentPixel(const CpuImage& image)
{
    const uint8_t* p = image.pixels.data();
    const size_t count = image.pixels.size() / 4;
    constexpr size_t kBlock = 4096;
    for (size_t begin = 0; begin < count; begin += kBlock) {
        const size_t end = std::min(count, begin + kBlock);
        int transparent = 0;
        for (size_t i = begin; i < end; ++i) {
            transparent |= p[i * 4 + 3] == 0;
        }
        if (transparent) {
            return true;
        }
    }
    return false;
}

// Runs work(first row, end row) over bands of the output rows, on several threads for a large
// picture: every row is computed the same way whichever band holds it, so the bytes do not
// depend on the split. A scene's pictures are resized while the player waits for it.
template <class Work> void ForBands(int width, int height, const Work& work)
{
    constexpr int64_t kPixelsPerBand = 256 * 1024;
    const int64_t pixels = int64_t(width) * height;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int bands = static_cast<int>(std::clamp<int64_t>(pixels / kPixelsPerBand, 1, std::min(cores, 8)));
    if (bands <= 1) {
        work(0, height);
        return;
    }
    std::vector<std::thread> helpers;
    const auto edge = [&](int band) { return static_cast<int>(int64_t(height) * band / bands); };
    for (int band = 1; band < bands; ++band) {
        try {
            helpers.emplace_back(work, edge(band), edge(band + 1));
        } catch (const std::system_error&) {
            work(edge(band), edge(band + 1)); // no thread to be had: this one does it
        }
    }
    work(0, edge(1));
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

CpuImage ResizeImage(const CpuImage& source, int width, int height)
{
    CpuImage out = CpuImage::Make(width, height);
    if (out.Empty() || source.Empty()) {
        return out;
    }
    if (width == source.width && height == source.height) {
        out.pixels = source.pixels;
        return out;
    }
    const int groups = HasTransparentPixel(source) ? 2 : 1;
    const size_t midStride = static_cast<size_t>(width) * groups;

    // Horizontal pass of one source row into filter channels of the destination width (a plain
    // conversion when the width stays).
    const bool sameWidth = width == source.width;
    const Taps tx = sameWidth ? Taps{} : MakeTaps(source.width, width);
    const size_t sourceRowSize = sameWidth ? 0 : static_cast<size_t>(source.width) * groups;
    auto horizontal = [&](int y, Lanes* dst, std::vector<Lanes>& sourceRow) {
        if (sameWidth) {
            RowToChannels(source.Row(y), width, groups, dst);
            return;
        }
        RowToChannels(source.Row(y), source.width, groups, sourceRow.data());
        for (int x = 0; x < width; ++x, dst += groups) {
            Lanes acc[2] = {};
            for (size_t k = tx.first[x]; k < tx.first[x + 1]; ++k) {
                const Lanes* p = &sourceRow[static_cast<size_t>(tx.taps[k].index) * groups];
                const float w = tx.taps[k].weight;
                const Lanes weight = {w, w, w, w};
                for (int g = 0; g < groups; ++g) {
                    acc[g] += weight * p[g];
                }
            }
            for (int g = 0; g < groups; ++g) {
                dst[g] = acc[g];
            }
        }
    };

    if (height == source.height) {
        ForBands(width, height, [&](int first, int end) {
            std::vector<Lanes> mid(midStride);
            std::vector<Lanes> sourceRow(sourceRowSize);
            for (int y = first; y < end; ++y) {
                horizontal(y, mid.data(), sourceRow);
                ChannelsToRow(mid.data(), width, groups, out.Row(y));
            }
        });
        return out;
    }

    // Vertical pass, whole rows at a time. The source rows an output row reads lie within a
    // window that moves down the picture, so only that window of filtered rows is kept: each
    // source row is filtered once and the memory stays a few rows however large the picture.
    const Taps ty = MakeTaps(source.height, height);
    size_t window = 1;
    for (int y = 0; y < height; ++y) {
        if (ty.first[y] < ty.first[y + 1]) {
            const auto [lo, hi] = std::minmax_element(
                ty.taps.begin() + static_cast<std::ptrdiff_t>(ty.first[y]),
                ty.taps.begin() + static_cast<std::ptrdiff_t>(ty.first[y + 1]),
                [](const auto& a, const auto& b) { return a.index < b.index; });
            window = std::max(window, static_cast<size_t>(hi->index - lo->index + 1));
        }
    }
    ForBands(width, height, [&](int first, int end) {
        std::vector<Lanes> ring(window * midStride);
        std::vector<int> ringRow(window, -1);
        std::vector<Lanes> sourceRow(sourceRowSize);
        std::vector<const Lanes*> rows;
        std::vector<Lanes> weights;
        for (int y = first; y < end; ++y) {
            rows.clear();
            weights.clear();
            for (size_t k = ty.first[y]; k < ty.first[y + 1]; ++k) {
                const int index = ty.taps[k].index;
                const size_t slot = static_cast<size_t>(index) % window;
                Lanes* m = &ring[slot * midStride];
                if (ringRow[slot] != index) {
                    horizontal(index, m, sourceRow);
                    ringRow[slot] = index;
                }
                const float w = ty.taps[k].weight;
                rows.push_back(m);
                weights.push_back(Lanes {w, w, w, w});
            }
            // Each pixel summed over the rows in tap order, straight into its bytes.
            uint8_t* row = out.Row(y);
            const size_t taps = rows.size();
            for (size_t i = 0; i < midStride; i += groups, row += 4) {
                Lanes pixel[2] = {};
                for (int g = 0; g < groups; ++g) {
                    Lanes acc = {};
                    for (size_t k = 0; k < taps; ++k) {
                        acc += weights[k] * rows[k][i + g];
                    }
                    pixel[g] = acc;
                }
                PixelToBytes(pixel, groups, row);
            }
        }
    });
    return out;
}

} // namespace plat
