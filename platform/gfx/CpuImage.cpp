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

// One source row as filter channels.
void RowToChannels(const uint8_t* row, int width, float* out)
{
    for (int x = 0; x < width; ++x, row += 4, out += kChannels) {
        const float a = row[3] / 255.0f;
        out[0] = row[0] * a;
        out[1] = row[1] * a;
        out[2] = row[2] * a;
        out[3] = row[3];
        out[4] = row[0];
        out[5] = row[1];
        out[6] = row[2];
    }
}

// A filtered value (never below 0: the weights are) to the nearest byte.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::min(static_cast<int>(v + 0.5f), 255));
}

// Filter channels back to straight bytes.
void ChannelsToRow(const float* in, int width, uint8_t* row)
{
    for (int x = 0; x < width; ++x, in += kChannels, row += 4) {
        const float alpha = in[3];
        if (alpha > 0.5f) {
            const float scale = 255.0f / alpha;
            row[0] = ToByte(in[0] * scale);
            row[1] = ToByte(in[1] * scale);
            row[2] = ToByte(in[2] * scale);
        } else {
            row[0] = ToByte(in[4]);
            row[1] = ToByte(in[5]);
            row[2] = ToByte(in[6]);
        }
        row[3] = ToByte(alpha);
    }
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
    const size_t midStride = static_cast<size_t>(width) * kChannels;

    // Horizontal pass of one source row into filter channels of the destination width (a plain
    // conversion when the width stays).
    const bool sameWidth = width == source.width;
    const Taps tx = sameWidth ? Taps{} : MakeTaps(source.width, width);
    std::vector<float> sourceRow(sameWidth ? 0 : static_cast<size_t>(source.width) * kChannels);
    auto horizontal = [&](int y, float* dst) {
        if (sameWidth) {
            RowToChannels(source.Row(y), width, dst);
            return;
        }
        RowToChannels(source.Row(y), source.width, sourceRow.data());
        for (int x = 0; x < width; ++x, dst += kChannels) {
            float acc[kChannels] = {};
            for (size_t k = tx.first[x]; k < tx.first[x + 1]; ++k) {
                const float* p = &sourceRow[static_cast<size_t>(tx.taps[k].index) * kChannels];
                const float w = tx.taps[k].weight;
                for (int c = 0; c < kChannels; ++c) {
                    acc[c] += w * p[c];
                }
            }
            std::copy(acc, acc + kChannels, dst);
        }
    };

    if (height == source.height) {
        std::vector<float> mid(midStride);
        for (int y = 0; y < height; ++y) {
            horizontal(y, mid.data());
            ChannelsToRow(mid.data(), width, out.Row(y));
        }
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
    std::vector<float> ring(window * midStride);
    std::vector<int> ringRow(window, -1);
    std::vector<float> acc(midStride);
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (size_t k = ty.first[y]; k < ty.first[y + 1]; ++k) {
            const int index = ty.taps[k].index;
            const size_t slot = static_cast<size_t>(index) % window;
            float* m = &ring[slot * midStride];
            if (ringRow[slot] != index) {
                horizontal(index, m);
                ringRow[slot] = index;
            }
            const float w = ty.taps[k].weight;
            for (size_t i = 0; i < midStride; ++i) {
                acc[i] += w * m[i];
            }
        }
        ChannelsToRow(acc.data(), width, out.Row(y));
    }
    return out;
}

} // namespace plat
