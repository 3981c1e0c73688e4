#include "platform/os/FileOps.h"

#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <cerrno>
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

bool CopyFileOver(std::wstring_view from, std::wstring_view to)
{
    if (from.empty() || to.empty())
        return false;
    std::optional<std::string> source = ResolveDataPath(from);
    if (!source)
        return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*source, ec))
        return false;
    std::string dest = Native(to);
    // Fails (rather than truncating the file) when both name the same file.
    return std::filesystem::copy_file(*source, dest, std::filesystem::copy_options::overwrite_existing, ec)
           && !ec;
}

} // namespace plat
