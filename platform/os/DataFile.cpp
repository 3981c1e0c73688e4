/*
 * Opens data files without waiting, checks kind and size on the open descriptor, and then serves
 * reads from it. A DataFile owns its descriptor until it is closed, moved from or released to
 * stdio, and a failed open gives an empty object whose refusal says why. ReadAll holds the file to
 * its bound a second time, because the size seen at the open may no longer be true. The line sink
 * and the access watch are process-wide atomics, swapped by exchange so that a caller can put the
 * old one back.
 */
#include "platform/os/DataFile.h"

#include "platform/os/DebugOutput.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<DataFileLineSink> g_lineSink{nullptr};
std::atomic<DataFileAccessWatch> g_accessWatch{nullptr};

void Watch()
{
    // Loaded once into a local, so a watch removed by another thread between the test and the call
    // cannot leave a null to call.
    if (DataFileAccessWatch watch = g_accessWatch.load(std::memory_order_relaxed))
        watch();
}

void ReportRefused(const std::string& path, const std::string& held, const DataKind& kind)
{
    LogDataFileLine("Data file refused, larger than " + std::string(kind.name) + " may be: " + path + " holds " + held +
                    " (at most " + std::to_string(kind.maxBytes) + " bytes)");
}

} // namespace

void LogDataFileLine(const std::string& line)
{
    if (DataFileLineSink sink = g_lineSink.load())
        sink(line);
    else
        DebugOutput(line + "\n");
}

DataFileLineSink SetDataFileLineSink(DataFileLineSink sink)
{
    return g_lineSink.exchange(sink);
}

DataFileAccessWatch SetDataFileAccessWatch(DataFileAccessWatch watch)
{
    return g_accessWatch.exchange(watch);
}

void DataFile::ReportOverBound(const std::string& path, int64_t bytes, const DataKind& kind)
{
    ReportRefused(path, std::to_string(static_cast<long long>(bytes)) + " bytes", kind);
}

void DataFile::ReportGrown(const std::string& path, const DataKind& kind)
{
    ReportRefused(path, "more bytes than when it was opened", kind);
}

DataFile DataFile::Open(const std::string& path, const DataKind& kind)
{
    DataFile file;
    // c_str() would end at a zero byte and open a different, shorter path than the one named.
    if (path.empty() || path.find('\0') != std::string::npos)
        return file;
    Watch();
    // O_NONBLOCK so that a FIFO with no writer answers at once instead of waiting for one.
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A FIFO is refused on open by some systems; a folder may open or not.
        struct stat st {};
        // The open failed, so this second look only picks the reason: something there that is no
        // regular file is kNotRegular. A regular file that cannot be opened stays kMissing, as
        // does a path with nothing behind it.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            file.m_refusal = eRefusal::kNotRegular;
        return file;
    }
    struct stat st {};
    // Asks the descriptor, not the path, so the answer is about the very file that will be read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.m_refusal = eRefusal::kNotRegular;
        return file;
    }
    // A file of exactly the bound passes: an XML file may hold 16777216 bytes, and 16777217 is
    // refused. A stream's bound of -1 skips the test.
    if (kind.maxBytes >= 0 && st.st_size > kind.maxBytes) {
        ::close(fd);
        file.m_refusal = eRefusal::kOverBound;
        ReportOverBound(path, static_cast<int64_t>(st.st_size), kind);
        return file;
    }
    // Reads of a regular file ignore the flag, but the file is handed on to readers that
    // may expect a plain descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.m_fd = fd;
    file.m_size = static_cast<int64_t>(st.st_size);
    file.m_refusal = eRefusal::kNone;
    file.m_kind = kind;
    file.m_path = path;
    return file;
}

DataFile::~DataFile()
{
    Close();
}

DataFile::DataFile(DataFile&& other) noexcept
    : m_fd(other.m_fd)
    , m_size(other.m_size)
    , m_refusal(other.m_refusal)
    , m_kind(other.m_kind)
    , m_path(std::move(other.m_path))
{
    // The source must give up the descriptor, or both destructors would close it.
    other.m_fd = -1;
    other.m_size = 0;
    other.m_refusal = eRefusal::kMissing;
}

DataFile& DataFile::operator=(DataFile&& other) noexcept
{
    // Without this test, assigning an object to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_size = other.m_size;
        m_refusal = other.m_refusal;
        m_kind = other.m_kind;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
        other.m_size = 0;
        other.m_refusal = eRefusal::kMissing;
    }
    return *this;
}

void DataFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool DataFile::ReadAll(std::vector<uint8_t>& out)
{
    out.clear();
    if (m_fd < 0 || m_kind.maxBytes < 0)
        return false;
    const size_t maxBytes = static_cast<size_t>(m_kind.maxBytes);
    // The size is a hint only: the file may grow or shrink while it is read. Open has kept it
    // within the bound.
    if (m_size > 0)
        out.reserve(static_cast<size_t>(m_size));
    uint8_t chunk[65536];
    for (;;) {
        Watch();
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return false;
        }
        if (got == 0)
            return true;
        // Tested before the append, so out never holds more than the bound, whatever the file grew
        // to.
        if (out.size() + static_cast<size_t>(got) > maxBytes) {
            out.clear();
            out.shrink_to_fit();
            m_refusal = eRefusal::kOverBound;
            ReportGrown(m_path, m_kind);
            return false;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
}

long DataFile::ReadAt(int64_t offset, void* buffer, size_t size) const
{
    if (m_fd < 0 || offset < 0)
        return -1;
    Watch();
    ssize_t got = -1;
    // pread leaves the file position alone, so this can be mixed with ReadAll. Near the end of the
    // file the count may be less than size, and it is 0 past the end.
    do
        got = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

std::FILE* DataFile::ReleaseToStdio(const char* mode)
{
    if (m_fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(m_fd, mode ? mode : "rb");
    if (!stream)
        return nullptr; // the descriptor stays ours and closes with this object
    // The stream now owns the descriptor and fclose closes it; keeping it here would close it
    // twice.
    m_fd = -1;
    m_size = 0;
    return stream;
}

std::FILE* OpenDataFileForReading(const std::string& path, const DataKind& kind, const char* mode)
{
    return DataFile::Open(path, kind).ReleaseToStdio(mode);
}

} // namespace plat
