#pragma once
#include <memory>
#include <string>

class cPlaythrough;

// The game from launch to exit; answers the process exit code. args are the command-line
// words after the program name.
int RunGame(const std::wstring& commandLine);

// Fills g_userDataFolder and creates the folders it names; makes the documents folder too.
void PrepareUserFolders();
// A new "settings.ini" with the single line Dummy=0.
void CreateDefaultSettingsFile();

// What a tool that runs the game in-process (the real-play benchmark) puts in place of the
// play-through and the soak. Unset hooks leave the game as it is.
struct sScriptedRunHooks {
    // Makes the scripted run instead of the environment's; null (with error empty) for none.
    std::unique_ptr<cPlaythrough> (*make)(std::string& error) = nullptr;
    // Asked after every scripted frame: true ends the scripted run, and the loop goes on in
    // real time, paced as for a player.
    bool (*realTimeFromNow)() = nullptr;
    // After every frame in real time.
    void (*afterRealFrame)() = nullptr;
};
void SetScriptedRunHooks(const sScriptedRunHooks& hooks);
