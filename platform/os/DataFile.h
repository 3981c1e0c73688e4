#pragma once
#include "platform/os/DataKind.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A file the game reads, opened so that nothing in the data folder can stall the frame: the
// open never waits (a FIFO with no writer would wait for one), and only a regular file is
// kept. A FIFO, a folder, a device or a socket in a data file's place is refused as a missing
// file is, so every reader's own missing-file line and neutral result cover it; so is a file
// larger than its kind allows (DataKind), with one line more that names it and its size. A
// symbolic link counts as what it points to.
namespace plat {

class DataFile {
public:
    enum class eRefusal { kNone, kMissing, kNotRegular, kOverBound };

    // path is a real path (already resolved); nothing is looked up here. The size is taken
    // from the open file, before anything is read.
    static DataFile Open(const std::string& path, const DataKind& kind);

    DataFile() = default;
    ~DataFile();
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other) noexcept;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return IsOpen(); }
    eRefusal Refusal() const { return m_refusal; }
    // There, but no file of its kind: readers answer as for a missing file.
    bool RefusedAsMissing() const { return m_refusal == eRefusal::kNotRegular || m_refusal == eRefusal::kOverBound; }
    int Descriptor() const { return m_fd; }
    // The size when opened; 0 when not open.
    int64_t Size() const { return m_size; }
    // What a whole read may take: the kind's bound (below 0 for a stream).
    int64_t MaxBytes() const { return m_kind.maxBytes; }

    // Reads from the current position to the end. False on a read error, for a stream, and
    // when the file has grown past its kind's bound since it was opened (refused then as at
    // the open, with a line that says so); out then holds nothing.
    bool ReadAll(std::vector<uint8_t>& out);
    // Reads up to size bytes at offset without moving the position; the count read, -1 on error.
    long ReadAt(int64_t offset, void* buffer, size_t size) const;

    // Hands the file to C stdio (mode "rb" or "r"); this object is empty afterwards. nullptr
    // when not open. A reader that takes the stream to its end reads at most MaxBytes() (taken
    // before the hand-over) and refuses the file with ReportGrown past that.
    std::FILE* ReleaseToStdio(const char* mode = "rb");

    // The line of a file of bytes over its kind's bound, and of one found past it while it was
    // read.
    static void ReportOverBound(const std::string& path, int64_t bytes, const DataKind& kind);
    static void ReportGrown(const std::string& path, const DataKind& kind);

private:
    void Close();

    int m_fd = -1;
    int64_t m_size = 0;
    eRefusal m_refusal = eRefusal::kMissing;
    DataKind m_kind = datakind::kStream;
    std::string m_path;
};

// std::fopen for reading a data file, through DataFile: nullptr for anything but a regular file
// and for a file over its kind's bound.
std::FILE* OpenDataFileForReading(const std::string& path, const DataKind& kind, const char* mode = "rb");

// Writes a line about a refused data file where those lines go.
void LogDataFileLine(const std::string& line);
// Where the lines of refused data files go (the engine points it at its log); nullptr: to
// DebugOutput. Answers the sink it replaces.
using DataFileLineSink = void (*)(std::string_view line);
DataFileLineSink SetDataFileLineSink(DataFileLineSink sink);

// Test seam: called on the thread that does it, before each open and each read of a data file
// (tests of who may hold which lock while the disk works). nullptr: none. Answers the watch it
// replaces.
using DataFileAccessWatch = void (*)();
DataFileAccessWatch SetDataFileAccessWatch(DataFileAccessWatch watch);

} // namespace plat
