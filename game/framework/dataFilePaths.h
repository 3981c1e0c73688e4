#pragma once
#include <optional>
#include <string>
#include <string_view>

// Paths that scene files, atlases, flowgraphs, actions and scripts name are data: they may
// name files of the game folder only. A path that leaves it is refused with an error line
// (source, line) and the path itself in the log; the caller then carries on without the file.
bool AcceptDataPath(std::string_view path, const char* source, int line);
bool AcceptDataPath(std::wstring_view path, const char* source, int line);

// The data-path resolver for such a path: nothing when the path leaves the game folder
// (reported as above) or names no file.
std::optional<std::string> ResolveDataFilePath(std::string_view path, const char* source, int line);
