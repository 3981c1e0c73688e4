#pragma once
#include <string_view>

// Paths that data files name (scene files, atlases, flowgraphs, actions, scripts, the guide's
// and the recipe book's pictures) may name files of the game folder only. A path that leaves
// it is refused with an error line (source, line) and the path itself in the log; the caller
// then carries on without the file.
bool AcceptDataPath(std::string_view path, const char* source, int line);
bool AcceptDataPath(std::wstring_view path, const char* source, int line);
