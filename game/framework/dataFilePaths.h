#pragma once
#include "Engine/dev/core/dataPathConfinement.h"

#include <optional>
#include <string>
#include <string_view>

// The data-path resolver for a path read from a data file: nothing when the path leaves the
// game folder (refused and reported by AcceptDataPath) or names no file.
std::optional<std::string> ResolveDataFilePath(std::string_view path, const char* source, int line);
