#include "platform/os/DataFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

DataFile DataFile::Open(const std::string& path)
{
    DataFile file;
    if (path.empty() || path.find('\0') != std::string::npos)
        return file;
    // O_NONBLOCK so that a FIFO with no writer answers at once instead of waiting for one.
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A FIFO is refused on open by some systems; a folder may open or not.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            file.m_refusal = eRefusal::kNotRegular;
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.m_refusal = eRefusal::kNotRegular;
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
{
    other.m_fd = -1;
    other.m_size = 0;
    other.m_refusal = eRefusal::kMissing;
}

DataFile& DataFile::operator=(DataFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_size = other.m_size;
        m_refusal = other.m_refusal;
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

bool DataFile::ReadAll(std::vector<uint8_t>& out, size_t maxBytes)
{
    out.clear();
    if (m_fd < 0)
        return false;
    // The size is a hint only: the file may grow or shrink while it is read.
    if (m_size > 0 && static_cast<uint64_t>(m_size) <= maxBytes)
        out.reserve(static_cast<size_t>(m_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return false;
        }
        if (got == 0)
            return true;
        if (out.size() + static_cast<size_t>(got) > maxBytes) {
            out.clear();
            out.shrink_to_fit();
            return false;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
}

long DataFile::ReadAt(int64_t offset, void* buffer, size_t size) const
{
    if (m_fd < 0 || offset < 0)
        return -1;
    ssize_t got = -1;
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
    m_fd = -1;
    m_size = 0;
    return stream;
}

std::FILE* OpenDataFileForReading(const std::string& path, const char* mode)
{
    return DataFile::Open(path).ReleaseToStdio(mode);
}

} // namespace plat
