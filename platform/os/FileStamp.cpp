#include "platform/os/FileStamp.h"

#include "platform/os/DataKind.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

// FNV-1a: enough to tell another file's bytes from the ones read, with no key to guard.
uint64_t Digest(const uint8_t* bytes, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The whole file on fd, from its start; false when it cannot be read or is no text the game reads.
bool ReadWhole(int fd, uint64_t size, std::vector<uint8_t>& out)
{
    if (size > static_cast<uint64_t>(datakind::kText.maxBytes))
        return false;
    out.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

FileStamp FileStamp::Make(int fd, const uint8_t* bytes, size_t count, bool readWhenNeeded)
{
    FileStamp stamp;
    stamp.m_kind = eKind::kUnreadable;
    struct statx stx {};
    if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_BTIME, &stx) != 0 ||
        !S_ISREG(stx.stx_mode))
        return stamp;
    stamp.m_device = (static_cast<uint64_t>(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    stamp.m_hasBirth = (stx.stx_mask & STATX_BTIME) != 0;
    if (stamp.m_hasBirth) {
        stamp.m_birthSeconds = stx.stx_btime.tv_sec;
        stamp.m_birthNanoseconds = stx.stx_btime.tv_nsec;
    }
    // Read the bytes when no reader did: the game's files are small texts.
    std::vector<uint8_t> read;
    if (readWhenNeeded) {
        if (!ReadWhole(fd, stx.stx_size, read))
            return stamp;
        bytes = read.data();
        count = read.size();
    }
    stamp.m_size = count;
    stamp.m_digest = Digest(bytes, count);
    stamp.m_kind = eKind::kFile;
    return stamp;
}

FileStamp FileStamp::OfOpenFile(int fd, std::span<const uint8_t> bytes)
{
    return Make(fd, bytes.data(), bytes.size(), false);
}

FileStamp FileStamp::OfDescriptor(int fd)
{
    return Make(fd, nullptr, 0, true);
}

FileStamp FileStamp::OfDiskPath(const std::string& path)
{
    FileStamp stamp;
    struct stat st {};
    if (path.empty() || (::lstat(path.c_str(), &st) != 0 && errno == ENOENT))
        return stamp;
    // Never waits: a FIFO with no writer opens at once, and is no file anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        stamp.m_kind = eKind::kUnreadable;
        return stamp;
    }
    stamp = OfDescriptor(fd);
    ::close(fd);
    return stamp;
}

FileStamp FileStamp::OfFileHolding(const std::string& path, std::span<const uint8_t> bytes)
{
    if (bytes.size() > static_cast<size_t>(datakind::kText.maxBytes))
        return {};
    // Never waits on a FIFO; the size is compared before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat st {};
    std::vector<uint8_t> there;
    FileStamp stamp;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == bytes.size() &&
        ReadWhole(fd, bytes.size(), there) && std::equal(there.begin(), there.end(), bytes.begin()))
        stamp = OfOpenFile(fd, there);
    ::close(fd);
    return stamp;
}

FileStamp FileStamp::Of(const std::wstring& path)
{
    return OfDiskPath(NormalizeSeparators(WideToUtf8(path)));
}

bool FileStamp::IsTaken(const std::wstring& path)
{
    struct stat st {};
    const std::string disk = NormalizeSeparators(WideToUtf8(path));
    // Anything but "nothing there" counts: a folder that cannot be searched hides what it holds.
    return !disk.empty() && (::lstat(disk.c_str(), &st) == 0 || errno != ENOENT);
}

bool FileStamp::operator==(const FileStamp& other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (m_kind == eKind::kNone)
        return true;
    if (m_kind == eKind::kUnreadable || m_device != other.m_device || m_size != other.m_size ||
        m_digest != other.m_digest || m_hasBirth != other.m_hasBirth)
        return false;
    return !m_hasBirth || (m_birthSeconds == other.m_birthSeconds && m_birthNanoseconds == other.m_birthNanoseconds);
}

} // namespace plat
