#pragma once
#include <string>

// Whether the game can show a window at all. Without a reachable display SDL quietly falls
// back to its off-screen driver, and the game would run with nothing to see; that counts as
// no display unless the user chose a video driver (SDL_VIDEODRIVER, as headless runs do).
namespace plat {

// Empty when a window can be shown; otherwise a message for the player saying why not.
std::wstring FindDisplayProblem();

// SDL's drivers that show nothing ("offscreen", "dummy"); false for null.
bool IsHeadlessVideoDriver(const char* driver);

} // namespace plat
