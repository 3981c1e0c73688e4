#pragma once
#include <optional>
#include <string>
#include <string_view>

// The per-user folders the game writes to, found the freedesktop way:
// - application data: $XDG_DATA_HOME, else $HOME/.local/share;
// - common application data: Linux has no all-users folder a game may write to (/var/lib
//   belongs to root), and the game only turns to it when the user's folder cannot be found,
//   so it is the user's data folder found through the password database instead of $HOME;
// - documents: XDG_DOCUMENTS_DIR from user-dirs.dirs, else $HOME/Documents.
namespace plat {

enum class KnownFolder {
    AppData,
    CommonAppData,
    Documents,
};

// The folder without a trailing '/'. A folder that does not exist yet is created (as the
// freedesktop rules ask of whoever writes there first). Nothing when it can be neither found
// nor made.
std::optional<std::wstring> GetKnownFolderPath(KnownFolder which);

// The path as the user writes it: a path within the home folder begins with "~/".
std::wstring WithHomeAsTilde(const std::wstring& path);

// The documents folder named by the text of a user-dirs.dirs file: the last valid
// XDG_DOCUMENTS_DIR line, "$HOME/..." or an absolute path, quoted as that file quotes.
std::optional<std::string> ParseDocumentsDir(std::string_view userDirsText, std::string_view home);

} // namespace plat
