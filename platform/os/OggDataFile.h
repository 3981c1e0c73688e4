#pragma once
#include "platform/os/DataFile.h"
#include "platform/os/OggGate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A data file (or a block of memory) read as Ogg through its gate (OggGate): reads go as far as
// its pages hold, so a tail of zeros, junk or broken pages is never read, whoever reads
// (libvorbisfile, liboggz, the video). Reads are served from one chunk at a time, so a reader
// asking for a few KiB at a time costs one read call per chunk.
namespace plat {

class OggDataFile {
public:
    // Refused as DataFile refuses (see its Refusal()). gate: the one an earlier open of the same
    // stream used, so that what it learnt holds; a new one when none is given, or when the file's
    // size or the streams handed on are no longer the ones it was made for. streams: what the
    // reader is handed (libvorbisfile: its Vorbis stream alone).
    static OggDataFile Open(const std::string& path, const DataKind& kind, std::shared_ptr<OggGate> gate = nullptr,
                            OggGate::eStreams streams = OggGate::eStreams::kEvery);
    // The bytes must stay alive and unchanged as long as the reader; name is for the line.
    static OggDataFile OpenMemory(const uint8_t* data, size_t size, const std::string& name,
                                  std::shared_ptr<OggGate> gate = nullptr,
                                  OggGate::eStreams streams = OggGate::eStreams::kEvery);

    OggDataFile() = default;
    OggDataFile(OggDataFile&&) noexcept = default;
    OggDataFile& operator=(OggDataFile&&) noexcept = default;

    bool IsOpen() const { return m_gate != nullptr; }
    explicit operator bool() const { return IsOpen(); }
    const std::shared_ptr<OggGate>& Gate() const { return m_gate; }
    // Where the Ogg data ends (found when first asked): reads stop there.
    int64_t End();
    int64_t Tell() const { return m_pos; }

    // Reads from the position on, as far as the data goes; the count read (0 at the end or on
    // an error). Allocates nothing.
    size_t Read(void* buffer, size_t bytes);
    // As fseek, with SEEK_END counting from End(); false for a place before the start, or past
    // where the data is known to end.
    bool Seek(int64_t offset, int whence);

private:
    long ReadAt(int64_t offset, void* buffer, size_t bytes) const;
    OggGate::ReadAt Source() const;

    DataFile m_file;
    const uint8_t* m_data = nullptr;
    size_t m_dataSize = 0;
    std::shared_ptr<OggGate> m_gate;
    std::unique_ptr<OggGate::Chunk> m_chunk;
    int64_t m_pos = 0;
    bool m_readingOn = false; // a play reads on past a chunk: the kernel may read ahead again
};

} // namespace plat
