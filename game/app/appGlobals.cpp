#include "game/app/appGlobals.h"

#include "Engine/dev/core/cStringTable.h"

std::wstring g_userDataFolder;
std::wstring g_settingsFilePath;
std::wstring g_windowTitle;
std::wstring g_windowClassName;

cStringTable& GetSettingsTable()
{
    static cStringTable table;
    return table;
}
