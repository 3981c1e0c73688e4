#include "platform/os/FileOps.h"

#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <cerrno>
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
    if (std::filesystem::is_directory(std::filesystem::symlink_status(p, ec)))
        return false;
    return ::unlink(p.c_str()) == 0;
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
    const int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
        if (kind.maxBytes >= 0 && offset + got > kind.maxBytes) {
            DataFile::ReportGrown(*source, kind);
            ok = false;
            break;
        }
        offset += got;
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
    return ::close(out) == 0 && ok;
}

} // namespace plat
