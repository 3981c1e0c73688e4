#pragma once
#include <optional>
#include <string>
#include <string_view>

// Opens web links in the player's browser through xdg-open, started without a shell.
namespace plat {

// The link as it will be handed over, or nothing when it is refused: only http and https
// links with a host, without spaces or control characters (surrounding blanks are trimmed).
std::optional<std::string> CheckWebLink(std::wstring_view url);

// True when the opener was started; false for a refused link or when it could not start.
bool OpenLink(std::wstring_view url);

} // namespace plat
