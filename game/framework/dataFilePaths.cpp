/*
 * Turns a data file's path into a usable one, checking it before any lookup.
 */
#include "game/framework/dataFilePaths.h"

#include "platform/os/DataPath.h"

std::optional<std::string> ResolveDataFilePath(std::string_view path, const char* source, int line)
{
    if (!AcceptDataPath(path, source, line))
        return std::nullopt;
    return plat::ResolveDataPathFromData(path);
}
