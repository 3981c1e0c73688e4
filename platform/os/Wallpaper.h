#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Setting the desktop background. Linux desktops each keep it their own way; the ones with a
// command-line setting (GNOME and its relatives, Cinnamon, MATE, KDE Plasma) are served, any
// other answers false with a note on the debug output.
namespace plat {

// imagePath is a game data file (looked up without regard to case). True when the desktop
// took the picture.
bool SetDesktopWallpaper(std::wstring_view imagePath);

// "file://" + the absolute path, percent-encoded.
std::string FileUri(std::string_view absolutePath);

// Test seam: fn gets the resolved absolute path and answers instead of the desktop.
// fn == nullptr restores the desktop.
void SetWallpaperSink(std::function<bool(const std::string& absolutePath)> fn);

// While it lives, wallpaper requests are recorded and answered with the set result.
class WallpaperRecorder {
public:
    WallpaperRecorder();
    ~WallpaperRecorder();
    WallpaperRecorder(const WallpaperRecorder&) = delete;
    WallpaperRecorder& operator=(const WallpaperRecorder&) = delete;

    const std::vector<std::string>& Paths() const { return m_paths; }
    void SetResult(bool ok) { m_result = ok; }

private:
    std::vector<std::string> m_paths;
    bool m_result = true;
};

} // namespace plat
