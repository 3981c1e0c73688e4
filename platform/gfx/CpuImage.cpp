#include "platform/gfx/CpuImage.h"

#include <algorithm>
#include <cmath>

namespace plat {

CpuImage CpuImage::Make(int width, int height)
{
    CpuImage image;
    if (width < 1 || height < 1) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel, 0);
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

// Channels carried through the filter: colour weighted by alpha, alpha, and plain colour
// (used where every contributing pixel is fully transparent).
constexpr int kChannels = 7;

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
    const Taps tx = MakeTaps(source.width, width);
    const Taps ty = MakeTaps(source.height, height);

    // Horizontal pass into floats, source rows x destination columns.
    std::vector<float> mid(static_cast<size_t>(source.height) * width * kChannels, 0.0f);
    for (int y = 0; y < source.height; ++y) {
        const uint8_t* row = source.Row(y);
        for (int x = 0; x < width; ++x) {
            float* acc = &mid[(static_cast<size_t>(y) * width + x) * kChannels];
            for (size_t k = tx.first[x]; k < tx.first[x + 1]; ++k) {
                const uint8_t* p = row + static_cast<size_t>(tx.taps[k].index) * 4;
                const float w = tx.taps[k].weight;
                const float a = p[3] / 255.0f;
                acc[0] += w * p[0] * a;
                acc[1] += w * p[1] * a;
                acc[2] += w * p[2] * a;
                acc[3] += w * p[3];
                acc[4] += w * p[0];
                acc[5] += w * p[1];
                acc[6] += w * p[2];
            }
        }
    }
    // Vertical pass and back to bytes.
    std::vector<float> acc(kChannels);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out.Row(y);
        for (int x = 0; x < width; ++x) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (size_t k = ty.first[y]; k < ty.first[y + 1]; ++k) {
                const float* m = &mid[(static_cast<size_t>(ty.taps[k].index) * width + x) * kChannels];
                for (int c = 0; c < kChannels; ++c) {
                    acc[c] += ty.taps[k].weight * m[c];
                }
            }
            const float alpha = acc[3];
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            for (int c = 0; c < 3; ++c) {
                const float v = alpha > 0.5f ? acc[c] * 255.0f / alpha : acc[4 + c];
                p[c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
            p[3] = static_cast<uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
        }
    }
    return out;
}

} // namespace plat
