#pragma once
#include <string>

// The game from launch to exit; answers the process exit code. args are the command-line
// words after the program name.
int RunGame(const std::wstring& commandLine);

// Fills g_userDataFolder and creates the folders it names; makes the documents folder too.
void PrepareUserFolders();
// A new "settings.ini" with the single line Dummy=0.
void CreateDefaultSettingsFile();
