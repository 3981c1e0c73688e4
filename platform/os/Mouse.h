#pragma once
#include <functional>

// The pointer position in desktop pixels. Tests swap in a fixed one.
namespace plat {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The injected source when there is one; else the last position the game window reported;
// else the desktop's own answer, which lags behind injected and remote pointers.
ScreenPoint GetCursorScreenPos();
// fn == nullptr restores the real pointer.
void SetCursorPosSource(std::function<ScreenPoint()> fn);

// The window procedure reports the pointer here on every mouse message it gets.
void TrackCursorScreenPos(ScreenPoint p);
// Forgets the reported position (asks the desktop again until the next report).
void ForgetTrackedCursorPos();

} // namespace plat
