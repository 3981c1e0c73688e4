#include "game/app/appGlobals.h"

#include "Engine/dev/core/cStringTable.h"

std::wstring g_userDataFolder;
std::wstring g_settingsFilePath;
plat::FileStamp g_settingsStamp;
std::wstring g_windowTitle;
std::wstring g_windowClassName;

cStringTable& GetSettingsTable()
{
    // A setting not written yet takes its default: nothing to report.
    static cStringTable table;
    static const bool quiet = (table.SetLogMissing(false), true);
    (void)quiet;
    return table;
}
