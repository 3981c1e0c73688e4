#pragma once
#include <functional>

// The pointer position in desktop pixels. Tests swap in a fixed one.
namespace plat {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

ScreenPoint GetCursorScreenPos();
// fn == nullptr restores the real pointer.
void SetCursorPosSource(std::function<ScreenPoint()> fn);

} // namespace plat
