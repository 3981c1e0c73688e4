#pragma once
#include "platform/os/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A data file read as Ogg: reads end where its Ogg data ends (OggExtent), so a tail of zeros or
// junk after the last page is never read, whoever reads (libvorbisfile, liboggz, the video).
namespace plat {

class OggDataFile {
public:
    // Refused as DataFile refuses (see its Refusal()); the end is found at the open, or taken
    // as known (an end found at an earlier open of the same file, within its size now).
    static OggDataFile Open(const std::string& path, const DataKind& kind, int64_t knownEnd = -1);

    OggDataFile() = default;
    OggDataFile(OggDataFile&&) noexcept = default;
    OggDataFile& operator=(OggDataFile&&) noexcept = default;

    bool IsOpen() const { return m_file.IsOpen(); }
    explicit operator bool() const { return IsOpen(); }
    // Where the Ogg data ends: reads stop there.
    int64_t End() const { return m_end; }
    int64_t Tell() const { return m_pos; }

    // Reads from the position on, up to the end; the count read (0 at the end or on an error).
    // Allocates nothing.
    size_t Read(void* buffer, size_t bytes);
    // As fseek, with SEEK_END counting from End(); false for a place before the start.
    bool Seek(int64_t offset, int whence);

private:
    DataFile m_file;
    int64_t m_end = 0;
    int64_t m_pos = 0;
};

} // namespace plat
