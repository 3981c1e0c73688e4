#pragma once
#include <string>

class cStringTable;

// What start-up fills in for the rest of the game.
extern std::wstring g_userDataFolder;   // per-user data folder, ending in '/'
extern std::wstring g_settingsFilePath; // g_userDataFolder + "settings.ini"
extern std::wstring g_windowTitle;
extern std::wstring g_windowClassName;
// The key=value pairs read from "settings.ini".
cStringTable& GetSettingsTable();
