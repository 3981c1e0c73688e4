#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Every data-file open goes through here. The data spells folders in several cases and with
// either separator, so each path element is matched without regard to case against what is
// on disk. Returns the real path, or nothing when no file or folder matches.
namespace plat {

std::optional<std::string> ResolveDataPath(std::string_view path);
std::optional<std::string> ResolveDataPath(std::wstring_view path);

// Paths read from data files (scene files, atlases, flowgraphs, scripts) name files of the
// game folder, the working folder, only. These are false for an absolute path (also a drive
// letter or a leading separator), a ".." that climbs out of the folder, or a zero byte; the
// data folder ones also when the path does not lie inside "data" (any case).
bool IsInsideGameFolder(std::string_view path);
bool IsInsideGameFolder(std::wstring_view path);
bool IsInsideDataFolder(std::string_view path);

// ResolveDataPath for a path read from a data file: nothing when it leaves the game folder.
std::optional<std::string> ResolveDataPathFromData(std::string_view path);
std::optional<std::string> ResolveDataPathFromData(std::wstring_view path);

// The path as given with '\' turned into '/', for files about to be created.
std::string NormalizeSeparators(std::string_view path);

// Forgets every cached folder listing.
void ClearDataPathCache();

// Called with each path that resolves to nothing (on the resolving thread). Probes of
// optional files land here too, so this is a hint, not an error. nullptr stops it.
void SetDataPathMissObserver(std::function<void(const std::string&)> observer);

} // namespace plat
