/*
 * Accepts a path only inside the game folder and reports others under the caller's source and
 * line; wide paths become UTF-8 first, so both overloads share one test.
 */
#include "Engine/dev/core/dataPathConfinement.h"

#include "Engine/dev/core/cLogger.h"
#include "platform/os/DataPath.h"
#include "platform/os/TextConv.h"

#include <string>

bool AcceptDataPath(std::string_view path, const char* source, int line)
{
    if (plat::IsInsideGameFolder(path))
        return true;
    // Keeps the report and the refused path together.
    const cLogger::cBlock block(GetLogger());
    ReportErrorLine(source, line);
    GetLogger().LogText("Data path outside the game folder refused", std::string(path).c_str());
    return false;
}

bool AcceptDataPath(std::wstring_view path, const char* source, int line)
{
    return AcceptDataPath(plat::WideToUtf8(path), source, line);
}
