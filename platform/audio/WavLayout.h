#pragma once
#include <cstdint>
#include <optional>

struct SDL_RWops;

namespace plat {

// What a RIFF WAVE file's header says of its sound, read without its samples: how many frames
// it decodes to is known before anything is decoded, so a file that would decode to more than
// a sound may hold is refused before it costs its size in time and memory.
class WavLayout {
public:
    // Reads the chunk headers and the format from the stream's position on, and puts the
    // position back. nullopt when it is not a WAVE file with a format and then a data chunk.
    static std::optional<WavLayout> Read(SDL_RWops* rw);

    // The frames the data decodes to at most; -1 for a format SDL does not decode.
    int64_t Frames() const;
    // From the stream's position Read() began at: where the data chunk's header is, and where
    // the data ends as far as the file holds it.
    int64_t DataChunkAt() const { return m_dataChunkAt; }
    int64_t DataEnd() const { return m_dataChunkAt + 8 + m_dataBytes; }
    int64_t DataBytes() const { return m_dataBytes; }

private:
    int m_format = 0; // the format code; an extensible file's sub-format
    int m_channels = 0;
    int m_bitsPerSample = 0;
    int m_blockAlign = 0;
    int m_samplesPerBlock = 0; // ADPCM
    int64_t m_dataBytes = 0;   // what the data chunk says, as far as the file holds it
    int64_t m_dataChunkAt = 0;
};

} // namespace plat
