#pragma once
#include "platform/os/DataKind.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Folder and file operations on the per-user and documents folders. Paths may use '\' or '/'.
namespace plat {

bool FolderExists(std::wstring_view path);
// Makes one folder (its parent must exist). True when it exists as a folder afterwards.
bool CreateFolder(std::wstring_view path);

struct FolderChain {
    std::wstring path;    // base + each name, joined with '/', ending in '/'; up to the failure
    int failedLevel = -1; // index of the name that could not be made, -1 when all exist
    bool Ok() const { return failedLevel < 0; }
};
// Makes base/names[0]/names[1]/... one level at a time, each only when missing.
FolderChain CreateFolderChain(std::wstring_view base, std::initializer_list<std::wstring_view> names);

// Deletes a file (never a folder). False when nothing was deleted.
bool RemoveFile(std::wstring_view path);

// Copies a file, replacing what is at the destination. The source is a game data file of the
// kind given (refused over its bound) and is looked up without regard to case; the destination
// folder must exist.
bool CopyFileOver(std::wstring_view from, std::wstring_view to, const DataKind& kind);

} // namespace plat
