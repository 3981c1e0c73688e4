#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A file the game reads, opened so that nothing in the data folder can stall the frame: the
// open never waits (a FIFO with no writer would wait for one), and only a regular file is
// kept. A FIFO, a folder, a device or a socket in a data file's place is refused as a missing
// file is, so every reader's own missing-file line and neutral result cover it. A symbolic
// link counts as what it points to.
namespace plat {

class DataFile {
public:
    enum class eRefusal { kNone, kMissing, kNotRegular };

    // path is a real path (already resolved); nothing is looked up here.
    static DataFile Open(const std::string& path);

    DataFile() = default;
    ~DataFile();
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other) noexcept;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return IsOpen(); }
    eRefusal Refusal() const { return m_refusal; }
    int Descriptor() const { return m_fd; }
    // The size when opened; 0 when not open.
    int64_t Size() const { return m_size; }

    // Reads from the current position to the end. False on a read error or when the file
    // holds more than maxBytes (out then holds nothing).
    bool ReadAll(std::vector<uint8_t>& out, size_t maxBytes = SIZE_MAX);
    // Reads up to size bytes at offset without moving the position; the count read, -1 on error.
    long ReadAt(int64_t offset, void* buffer, size_t size) const;

    // Hands the file to C stdio (mode "rb" or "r"); this object is empty afterwards. nullptr
    // when not open.
    std::FILE* ReleaseToStdio(const char* mode = "rb");

private:
    void Close();

    int m_fd = -1;
    int64_t m_size = 0;
    eRefusal m_refusal = eRefusal::kMissing;
};

// std::fopen for reading a data file, through DataFile: nullptr for anything but a regular file.
std::FILE* OpenDataFileForReading(const std::string& path, const char* mode = "rb");

} // namespace plat
