/*
 * Converts wide paths to UTF-8 and runs folder and file operations on them through POSIX calls and
 * std::filesystem, reporting their failures as return values. CopyFileOver builds on the smaller
 * helpers: it clears a temporary name, creates it exclusively, fills it and renames it into place.
 * KeepAsPrevious likewise clears the target name before its rename.
 */
#include "platform/os/FileOps.h"

#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

std::string Native(std::wstring_view path)
{
    return NormalizeSeparators(WideToUtf8(path));
}

} // namespace

bool FolderExists(std::wstring_view path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(Native(path), ec);
}

bool CreateFolder(std::wstring_view path)
{
    if (path.empty())
        return false;
    std::string p = Native(path);
    if (::mkdir(p.c_str(), 0777) == 0)
        return true;
    std::error_code ec;
    // mkdir reports EEXIST for a plain file too, so an existing name counts only when it is a
    // folder; a link to a folder passes, since is_directory follows it.
    return errno == EEXIST && std::filesystem::is_directory(p, ec);
}

FolderChain CreateFolderChain(std::wstring_view base, std::initializer_list<std::wstring_view> names)
{
    FolderChain chain;
    chain.path.assign(base);
    int level = 0;
    for (std::wstring_view name : names) {
        if (!chain.path.empty() && chain.path.back() != L'/' && chain.path.back() != L'\\')
            chain.path += L'/';
        chain.path += name;
        // Separators, "." and ".." are refused so that each name adds exactly one level. With
        // names a and b, a failure at b gives failedLevel 1 and path base/a/b without a closing
        // slash; a stays on disk.
        if (name.empty() || name.find_first_of(L"/\\") != std::wstring_view::npos || name == L"."
            || name == L".." || !CreateFolder(chain.path)) {
            chain.failedLevel = level;
            return chain;
        }
        ++level;
    }
    if (chain.path.empty() || chain.path.back() != L'/')
        chain.path += L'/';
    return chain;
}

bool RemoveFile(std::wstring_view path)
{
    if (path.empty())
        return false;
    std::string p = Native(path);
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is itself unlinked while a real
    // folder is refused.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(p, ec)))
        return false;
    return ::unlink(p.c_str()) == 0;
}

int CreateNewFile(const std::string& path)
{
    // O_EXCL with O_CREAT follows no link and opens nothing that is already there.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int OpenToAppend(const std::string& path)
{
    // Non-blocking, so that a FIFO with no reader fails at once instead of holding the game.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    return fd;
}

bool ClearOwnName(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    // ENOENT still counts as success, since the name may vanish between lstat and the removal.
    return (S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) == 0 || errno == ENOENT;
}

bool KeepAsPrevious(std::wstring_view path, std::wstring_view previous)
{
    const std::string from = Native(path);
    const std::string to = Native(previous);
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISREG(st.st_mode) && ClearOwnName(to) && std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // Reached for anything but a regular file, and also when the move fails: the file is then
    // deleted instead of kept.
    return RemoveFile(path);
}

bool CopyFileOver(std::wstring_view from, std::wstring_view to, const DataKind& kind)
{
    if (from.empty() || to.empty())
        return false;
    std::optional<std::string> source = ResolveDataPath(from);
    if (!source)
        return false;
    DataFile in = DataFile::Open(*source, kind);
    struct stat sourceStat {};
    if (!in || ::fstat(in.Descriptor(), &sourceStat) != 0)
        return false;
    const std::string dest = Native(to);
    // Fails (rather than truncating the file) when both name the same file.
    struct stat existing {};
    if (::stat(dest.c_str(), &existing) == 0 && existing.st_dev == sourceStat.st_dev && existing.st_ino == sourceStat.st_ino)
        return false;
    // Written beside it and renamed over it: the name is replaced whatever stands there, and a
    // copy cut short never leaves half a file under it.
    const std::string temp = dest + ".tmp";
    if (!ClearOwnName(temp))
        return false;
    const int out = CreateNewFile(temp);
    if (out < 0)
        return false;
    bool ok = true;
    char chunk[65536];
    for (int64_t offset = 0;;) {
        const long got = in.ReadAt(offset, chunk, sizeof chunk);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        // Checked for each chunk because the file can grow while it is copied. With a bound of
        // 100000, a second chunk of 34465 bytes would end at 100001 and is not written.
        if (kind.maxBytes >= 0 && offset + got > kind.maxBytes) {
            DataFile::ReportGrown(*source, kind);
            ok = false;
            break;
        }
        offset += got;
        // write may take fewer bytes than asked: after 40000 of 65536, the next call asks for the
        // remaining 25536. A result of 0 is a failure, so the loop cannot spin.
        for (long written = 0; written < got && ok;) {
            const ssize_t put = ::write(out, chunk + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            written += put > 0 ? put : 0;
        }
        if (!ok)
            break;
    }
    // close comes first so that the descriptor is released even after a failed copy, and an error
    // it reports still prevents the rename.
    ok = ::close(out) == 0 && ok && std::rename(temp.c_str(), dest.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace plat
