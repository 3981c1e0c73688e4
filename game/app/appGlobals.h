#pragma once
#include "platform/os/FileStamp.h"

#include <string>

class cStringTable;

// What start-up fills in for the rest of the game.
extern std::wstring g_userDataFolder;   // per-user data folder, ending in '/'
extern std::wstring g_settingsFilePath; // g_userDataFolder + "settings.ini"
// The settings file read at the start (or written since): the only one a save may replace.
// None when the file there could not be read: it is left as it is.
extern plat::FileStamp g_settingsStamp;
extern std::wstring g_windowTitle;
extern std::wstring g_windowClassName;
// The key=value pairs read from "settings.ini".
cStringTable& GetSettingsTable();
