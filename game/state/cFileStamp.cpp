/*
 * Takes a file's identity from statx and tells whether a path is occupied; the wide-path calls
 * first convert to UTF-8 with normalized separators.
 */
#include "game/state/cFileStamp.h"

#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

cFileStamp cFileStamp::Of(const std::wstring& path)
{
    return OfDiskPath(plat::NormalizeSeparators(plat::WideToUtf8(path)));
}

cFileStamp cFileStamp::OfDiskPath(const std::string& path)
{
    cFileStamp stamp;
    struct statx stx {};
    if (path.empty() ||
        ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME | STATX_CTIME, &stx) != 0)
        return stamp;
    // Major number in the upper 32 bits, minor in the lower: device 8:1 becomes 0x800000001.
    stamp.m_device = (static_cast<uint64_t>(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    stamp.m_inode = stx.stx_ino;
    // The returned mask tells which fields were filled in; a requested birth time may still be
    // absent.
    const statx_timestamp& made = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_ctime;
    stamp.m_madeSeconds = made.tv_sec;
    stamp.m_madeNanoseconds = made.tv_nsec;
    stamp.m_valid = true;
    return stamp;
}

bool cFileStamp::IsTaken(const std::wstring& path)
{
    struct stat st {};
    const std::string disk = plat::NormalizeSeparators(plat::WideToUtf8(path));
    // Anything but "nothing there" counts: a folder that cannot be searched hides what it holds.
    return !disk.empty() && (::lstat(disk.c_str(), &st) == 0 || errno != ENOENT);
}
