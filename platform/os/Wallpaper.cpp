/*
 * Turns a game image path into an absolute file path and hands it either to an installed sink or
 * to the command-line tool of the running desktop. The desktop is picked from XDG_CURRENT_DESKTOP,
 * and the tool's exit code becomes the answer. The sink is a single process-wide slot, which
 * WallpaperRecorder fills for as long as it lives.
 */
#include "platform/os/Wallpaper.h"

#include "platform/os/DataPath.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/ProcessLauncher.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace plat {
namespace {

constexpr int kToolTimeoutMs = 5000;

// An empty function here means that the real desktop answers.
std::function<bool(const std::string&)>& Sink()
{
    static std::function<bool(const std::string&)> sink;
    return sink;
}

// XDG_CURRENT_DESKTOP is a ':'-separated list such as "ubuntu:GNOME".
bool DesktopIs(std::string_view desktops, std::string_view name)
{
    std::size_t pos = 0;
    // The <= lets an empty list or a trailing ':' yield one empty item. For "ubuntu:GNOME" pos
    // goes 0, 7, 13, and 13 is past the size of 12. Whole items are compared, so "GNOME-Classic"
    // is not "GNOME".
    while (pos <= desktops.size()) {
        std::size_t end = desktops.find(':', pos);
        if (end == std::string_view::npos)
            end = desktops.size();
        std::string_view item = desktops.substr(pos, end - pos);
        if (item.size() == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < item.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(item[i]))
                       == std::tolower(static_cast<unsigned char>(name[i]));
            if (same)
                return true;
        }
        pos = end + 1;
    }
    return false;
}

bool Run(const std::vector<std::string>& argv)
{
    std::optional<int> code = RunAndWait(argv, kToolTimeoutMs);
    // No exit code counts as failure, just as a nonzero one does.
    return code && *code == 0;
}

bool SetOnDesktop(const std::string& path)
{
    const char* env = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view desktop = env ? env : "";
    if (DesktopIs(desktop, "GNOME") || DesktopIs(desktop, "Unity") || DesktopIs(desktop, "Budgie")
        || DesktopIs(desktop, "Pantheon")) {
        std::string uri = FileUri(path);
        // This call alone decides the result; the dark key below may fail without harm.
        if (!Run({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri}))
            return false;
        // The dark style has a picture of its own (newer GNOME only; older ones refuse the key).
        Run({"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri});
        return true;
    }
    if (DesktopIs(desktop, "X-Cinnamon") || DesktopIs(desktop, "Cinnamon"))
        return Run({"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", FileUri(path)});
    // MATE's key holds a plain file name, not a URI as the GNOME and Cinnamon keys do.
    if (DesktopIs(desktop, "MATE"))
        return Run({"gsettings", "set", "org.mate.background", "picture-filename", path});
    if (DesktopIs(desktop, "KDE"))
        return Run({"plasma-apply-wallpaperimage", path});
    DebugOutput("Wallpaper: no known way to set the background on this desktop ('" + std::string(desktop)
                + "')\n");
    return false;
}

} // namespace

std::string FileUri(std::string_view absolutePath)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char c : absolutePath) {
        // Unsigned, because a negative char would break isalnum and the hex index. UTF-8 is
        // escaped byte by byte: C3 A9 becomes %C3%A9, and a space %20.
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[u >> 4];
            uri += hex[u & 15];
        }
    }
    return uri;
}

bool SetDesktopWallpaper(std::wstring_view imagePath)
{
    std::optional<std::string> found = ResolveDataPath(imagePath);
    if (!found)
        return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*found, ec))
        return false;
    std::filesystem::path absolute = std::filesystem::absolute(*found, ec);
    if (ec)
        return false;
    // Removes "." and ".." from the text only; symbolic links are not resolved.
    std::string path = absolute.lexically_normal().string();
    if (Sink())
        return Sink()(path);
    return SetOnDesktop(path);
}

void SetWallpaperSink(std::function<bool(const std::string&)> fn)
{
    Sink() = std::move(fn);
}

WallpaperRecorder::WallpaperRecorder()
{
    // The sink keeps a pointer to this object, so the recorder must stay where it is until its
    // destructor clears the slot.
    SetWallpaperSink([this](const std::string& path) {
        m_paths.push_back(path);
        return m_result;
    });
}

WallpaperRecorder::~WallpaperRecorder()
{
    // Goes back to the desktop, not to a sink that was set before this recorder.
    SetWallpaperSink(nullptr);
}

} // namespace plat
