/*
 * Walks the chunks of a RIFF WAVE stream for its format and data size, and turns these into a
 * frame count. Read fills a layout from the format chunk; the data chunk completes it and ends the
 * walk. Frames then works from the stored fields alone and needs no stream. The walk uses absolute
 * stream positions, but the data chunk's place is kept relative to where Read began.
 */
#include "platform/audio/WavLayout.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// A WAVE file has a handful of chunks; the walk reads their headers only, and no more of them.
constexpr int kMaxChunks = 4096;
// The format chunk up to an extensible file's sub-format.
constexpr size_t kFormatBytes = 26;

enum : int { kPcm = 1, kMsAdpcm = 2, kFloat = 3, kALaw = 6, kMuLaw = 7, kImaAdpcm = 0x11, kExtensible = 0xFFFE };

int Le16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

int64_t Le32(const unsigned char* p)
{
    // Widened from unsigned, so a length of 0xFFFFFFFF stays 4294967295 and does not turn
    // negative.
    return static_cast<int64_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool ReadExactly(SDL_RWops* rw, int64_t at, void* buffer, size_t bytes)
{
    return SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, buffer, 1, bytes) == bytes;
}

// Blocks of an ADPCM format hold a header per channel and then two samples a byte.
int64_t AdpcmFrames(int64_t dataBytes, int blockAlign, int channels, int headerBytes, int samplesInHeader,
                    int samplesPerBlock)
{
    // Also keeps a block size of 0 from reaching the division below, since the headers take at
    // least one byte.
    if (blockAlign < headerBytes * channels)
        return -1;
    // For example, a mono IMA block of 256 bytes gives 1 + 252 * 2 = 505 frames.
    const int64_t most = samplesInHeader + int64_t(blockAlign - headerBytes * channels) * 2 / channels;
    // Rounded up: a cut-off last block counts as a whole one, and the larger per-block figure is
    // taken, so the result stays an upper bound.
    const int64_t blocks = (dataBytes + blockAlign - 1) / blockAlign;
    return blocks * std::max<int64_t>(most, samplesPerBlock);
}

} // namespace

std::optional<WavLayout> WavLayout::Read(SDL_RWops* rw)
{
    const Sint64 start = rw ? SDL_RWtell(rw) : -1;
    const Sint64 size = rw ? SDL_RWsize(rw) : -1;
    if (start < 0 || size < 0)
        return std::nullopt;
    std::optional<WavLayout> found;
    WavLayout layout;
    bool haveFormat = false;
    unsigned char riff[12];
    int64_t at = start + 12;
    if (ReadExactly(rw, start, riff, sizeof riff) && std::memcmp(riff, "RIFF", 4) == 0
        && std::memcmp(riff + 8, "WAVE", 4) == 0)
        for (int chunk = 0; chunk < kMaxChunks && !found && at + 8 <= size; ++chunk) {
            unsigned char head[8];
            if (!ReadExactly(rw, at, head, sizeof head))
                break;
            const int64_t length = Le32(head + 4);
            const int64_t body = at + 8;
            if (std::memcmp(head, "fmt ", 4) == 0) {
                unsigned char fmt[kFormatBytes] = {};
                const size_t bytes = static_cast<size_t>(std::min<int64_t>(length, kFormatBytes));
                if (length < 16 || !ReadExactly(rw, body, fmt, bytes))
                    break;
                layout.m_format = Le16(fmt);
                layout.m_channels = Le16(fmt + 2);
                layout.m_blockAlign = Le16(fmt + 12);
                layout.m_bitsPerSample = Le16(fmt + 14);
                if (length >= 20 && (layout.m_format == kMsAdpcm || layout.m_format == kImaAdpcm))
                    layout.m_samplesPerBlock = Le16(fmt + 18);
                // The sub-format's code starts at byte 24; a chunk too short to hold it gets 0,
                // for which Frames() gives -1.
                if (layout.m_format == kExtensible)
                    layout.m_format = length >= static_cast<int64_t>(kFormatBytes) ? Le16(fmt + 24) : 0;
                haveFormat = true;
            } else if (std::memcmp(head, "data", 4) == 0) {
                if (!haveFormat)
                    break;
                layout.m_dataBytes = std::min<int64_t>(length, size - body);
                layout.m_dataChunkAt = at - start;
                found = layout;
            }
            // Chunks are padded to an even length: one of 5 bytes takes up 6.
            at = body + length + (length & 1);
        }
    // Reached by every break too, so a failed walk also puts the position back.
    SDL_RWseek(rw, start, RW_SEEK_SET);
    return found;
}

int64_t WavLayout::Frames() const
{
    if (m_channels <= 0)
        return -1;
    switch (m_format) {
    case kPcm:
    case kFloat:
    case kALaw:
    case kMuLaw: {
        int64_t frameBytes = int64_t(m_channels) * ((m_bitsPerSample + 7) / 8);
        // A smaller block size wins because the smaller divisor gives the higher count. With
        // 16-bit stereo, 4000 bytes are 1000 frames at 4 bytes each, but 2000 if the block size
        // says 2.
        if (m_blockAlign > 0 && (frameBytes == 0 || m_blockAlign < frameBytes))
            frameBytes = m_blockAlign;
        return frameBytes > 0 ? m_dataBytes / frameBytes : -1;
    }
    case kMsAdpcm:
        return AdpcmFrames(m_dataBytes, m_blockAlign, m_channels, 7, 2, m_samplesPerBlock);
    case kImaAdpcm:
        return AdpcmFrames(m_dataBytes, m_blockAlign, m_channels, 4, 1, m_samplesPerBlock);
    default:
        return -1;
    }
}

} // namespace plat
