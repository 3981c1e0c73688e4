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

// The game's own files are opened by these only: a name it writes is input like any other, so
// a link there is never followed and a FIFO or a device never waited on.
// Makes a new file at path and opens it for writing; -1 with errno (EEXIST when anything at
// all stands there, a dangling link included).
int CreateNewFile(const std::string& path);
// Opens the regular file at path to append to it, making it when missing; -1 with errno (ELOOP
// for a link, EINVAL for anything but a regular file).
int OpenToAppend(const std::string& path);
// Clears a name the game keeps for a file of its own making (a temporary file): removes a
// file, a link (not what it names), a FIFO, a socket or device node, or an empty folder. True
// when nothing stands there afterwards; a folder with something in it stays.
bool ClearOwnName(const std::string& path);

// Moves the regular file at path to previous (a name the game keeps for a file of its own:
// whatever stands there goes first, as ClearOwnName clears it), so that the file of the run
// before stays beside a new one; anything else at path is removed as RemoveFile does. True
// when nothing stands at path afterwards.
bool KeepAsPrevious(std::wstring_view path, std::wstring_view previous);

// Copies a file, replacing what is at the destination (the name itself: a link there is
// replaced, not followed). The source is a game data file of the
// kind given (refused over its bound) and is looked up without regard to case; the destination
// folder must exist.
bool CopyFileOver(std::wstring_view from, std::wstring_view to, const DataKind& kind);

} // namespace plat
