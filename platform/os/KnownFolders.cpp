/*
 * Finds three per-user folders through environment variables, the password database and the
 * user-dirs.dirs file, and creates the one asked for when it is missing. GetKnownFolderPath
 * chooses the lookup, passes the candidate to Ensure and widens the result; no candidate, or a
 * folder that cannot be made, gives an empty answer. ParseDocumentsDir works on text alone, while
 * DocumentsDir reads the file for it and supplies the fallback. Nothing is cached, so a later call
 * sees changes in the environment and on disk.
 */
#include "platform/os/KnownFolders.h"

#include "platform/os/DataFile.h"
#include "platform/os/TextConv.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

// Only absolute values count; the freedesktop rules say to ignore relative ones.
std::optional<std::string> AbsoluteEnv(const char* name)
{
    // An unset variable and an empty one both fail the test below, since an empty value starts
    // with its terminator.
    const char* v = std::getenv(name);
    if (v && v[0] == '/')
        return std::string(v);
    return std::nullopt;
}

std::optional<std::string> PasswordHome()
{
    // sysconf answers -1 when the system names no limit; the fixed size serves then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd pw{};
    struct passwd* found = nullptr;
    // A zero return with found still null means the user has no entry, so both are checked. pw_dir
    // points into buf and must be copied before buf goes.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir
        || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::string(found->pw_dir);
}

std::string WithoutTrailingSlash(std::string p)
{
    // Stopping at one character keeps the root: "/home/a//" becomes "/home/a", but "/" stays "/".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::optional<std::string> Home()
{
    if (auto home = AbsoluteEnv("HOME"))
        return WithoutTrailingSlash(*home);
    if (auto home = PasswordHome())
        return WithoutTrailingSlash(*home);
    return std::nullopt;
}

std::optional<std::string> Ensure(const std::string& path, bool privateMode)
{
    // The error_code overloads report failure without throwing. A folder that already exists is
    // returned with its mode untouched.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return path;
    std::filesystem::create_directories(path, ec);
    // Only the last folder is narrowed to its owner; parents created on the way keep the mode the
    // umask gave them.
    if (privateMode && !ec)
        ::chmod(path.c_str(), 0700);
    // The folder's presence decides, not ec, so one made by another process in the meantime counts
    // as well.
    if (std::filesystem::is_directory(path, ec))
        return path;
    return std::nullopt;
}

std::optional<std::string> DocumentsDir()
{
    std::optional<std::string> home = Home();
    if (!home)
        return std::nullopt;
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME").value_or(*home + "/.config");
    // Read at every start before the log opens: a FIFO or a huge file there is taken as none.
    std::vector<uint8_t> bytes;
    if (DataFile::Open(config + "/user-dirs.dirs", datakind::kDesktopText).ReadAll(bytes)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // A file without a valid entry falls through to the same default as a file that cannot be
        // read.
        if (auto dir = ParseDocumentsDir(text, *home))
            return dir;
    }
    return *home + "/Documents";
}

// The value after '=': a double-quoted shell word (with backslash escapes) or a bare word.
std::optional<std::string> ShellWord(std::string_view v)
{
    std::string out;
    if (!v.empty() && v.front() == '"') {
        for (std::size_t i = 1; i < v.size(); ++i) {
            char c = v[i];
            if (c == '"')
                return out;
            // The backslash goes only before these four characters: \$ gives $, while \n stays as
            // two characters.
            if (c == '\\' && i + 1 < v.size()) {
                char n = v[i + 1];
                if (n == '"' || n == '\\' || n == '$' || n == '`') {
                    out += n;
                    ++i;
                    continue;
                }
            }
            out += c;
        }
        return std::nullopt; // no closing quote
    }
    for (char c : v) {
        // A carriage return ends the word too, so a file with CRLF line ends parses the same.
        if (c == ' ' || c == '\t' || c == '\r')
            break;
        out += c;
    }
    return out;
}

} // namespace

std::optional<std::string> ParseDocumentsDir(std::string_view text, std::string_view home)
{
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    while (home.size() > 1 && home.back() == '/')
        home.remove_suffix(1);
    std::optional<std::string> result;
    std::size_t pos = 0;
    // With <=, empty text still gets one pass over an empty line; pos = end + 1 then steps past
    // the size and ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, key.size()) != key)
            continue;
        std::optional<std::string> value = ShellWord(line.substr(key.size()));
        if (!value)
            continue;
        std::string path;
        // The character after the variable must be a slash or the end, so "$HOMEX/d" is not taken
        // for the home folder. With home "/home/a", "$HOME/Docs" leaves "/Docs" after five
        // characters and gives "/home/a/Docs".
        if (value->rfind("$HOME", 0) == 0 && (value->size() == 5 || (*value)[5] == '/'))
            path = std::string(home) + value->substr(5);
        else if (value->rfind("${HOME}", 0) == 0 && (value->size() == 7 || (*value)[7] == '/'))
            path = std::string(home) + value->substr(7);
        else if (!value->empty() && value->front() == '/')
            path = *value;
        else
            continue; // relative paths are not allowed there
        // Overwriting makes the last valid line win; an invalid line after it leaves the result
        // alone.
        result = WithoutTrailingSlash(path);
    }
    return result;
}

std::optional<std::wstring> GetKnownFolderPath(KnownFolder which)
{
    std::optional<std::string> path;
    switch (which) {
    case KnownFolder::AppData:
        // HOME is read directly here, without the password database, so a missing HOME gives
        // nothing and the caller can turn to CommonAppData. When XDG_DATA_HOME is set but its
        // folder cannot be made, HOME is not tried.
        if (auto data = AbsoluteEnv("XDG_DATA_HOME"))
            path = Ensure(WithoutTrailingSlash(*data), true);
        else if (auto home = AbsoluteEnv("HOME"))
            path = Ensure(WithoutTrailingSlash(*home) + "/.local/share", true);
        break;
    case KnownFolder::CommonAppData:
        if (auto home = PasswordHome())
            path = Ensure(WithoutTrailingSlash(*home) + "/.local/share", true);
        break;
    case KnownFolder::Documents:
        if (auto docs = DocumentsDir())
            path = Ensure(*docs, false);
        break;
    }
    if (!path)
        return std::nullopt;
    return Utf8ToWide(*path);
}

std::wstring WithHomeAsTilde(const std::wstring& path)
{
    const std::optional<std::string> home = Home();
    if (!home || *home == "/")
        return path;
    // The slash in the prefix keeps neighbours out: with home "/home/a", "/home/ab/x" is returned
    // unchanged, and so is "/home/a" itself.
    const std::wstring prefix = Utf8ToWide(*home) + L"/";
    return path.starts_with(prefix) ? L"~/" + path.substr(prefix.size()) : path;
}

} // namespace plat
