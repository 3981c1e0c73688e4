#pragma once
#include <optional>
#include <string>
#include <string_view>

// Every data-file open goes through here. The data spells folders in several cases and with
// either separator, so each path element is matched without regard to case against what is
// on disk. Returns the real path, or nothing when no file or folder matches.
namespace plat {

std::optional<std::string> ResolveDataPath(std::string_view path);
std::optional<std::string> ResolveDataPath(std::wstring_view path);

// The path as given with '\' turned into '/', for files about to be created.
std::string NormalizeSeparators(std::string_view path);

// Forgets every cached folder listing.
void ClearDataPathCache();

} // namespace plat
