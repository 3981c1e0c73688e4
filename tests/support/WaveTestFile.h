#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

// The format chunk of a WAVE file.
struct WaveFormat {
    int format, channels, bits, blockAlign, samplesPerBlock;
};

inline constexpr int kExtensible = 0xFFFE;

// A RIFF WAVE file whose data chunk says dataBytes: with that many bytes of data, or the header
// alone.
inline std::string Wave(const WaveFormat& f, uint32_t dataBytes, bool withData)
{
    std::string out;
    auto put16 = [&](int v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>((v >> 8) & 0xFF); };
    auto put32 = [&](uint32_t v) { put16(static_cast<int>(v & 0xFFFF)), put16(static_cast<int>(v >> 16)); };
    // PCM's format ends after the bits; ADPCM adds the samples of a block, an extensible file
    // the valid bits, the speakers and its sub-format (PCM).
    const uint32_t formatBytes = f.format == 1 ? 16 : f.format == kExtensible ? 40 : 20;
    out += "RIFF";
    put32(4 + 8 + formatBytes + 8 + dataBytes);
    out += "WAVEfmt ";
    put32(formatBytes);
    put16(f.format);
    put16(f.channels);
    put32(22050);
    put32(22050u * static_cast<uint32_t>(f.blockAlign));
    put16(f.blockAlign);
    put16(f.bits);
    if (f.format == kExtensible) {
        put16(22);
        put16(f.bits);
        put32(f.channels == 1 ? 4 : 3);
        put16(1);
        out += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    } else if (f.format != 1) {
        put16(2);
        put16(f.samplesPerBlock);
    }
    out += "data";
    put32(dataBytes);
    if (withData)
        for (uint32_t i = 0; i < dataBytes; ++i)
            out += static_cast<char>(i * 7);
    return out;
}

} // namespace testsupport
