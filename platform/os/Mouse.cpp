#include "platform/os/Mouse.h"

#include <SDL2/SDL.h>

namespace plat {
namespace {

std::function<ScreenPoint()>& Source()
{
    static std::function<ScreenPoint()> source;
    return source;
}

} // namespace

ScreenPoint GetCursorScreenPos()
{
    if (Source())
        return Source()();
    ScreenPoint p;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GetGlobalMouseState(&p.x, &p.y);
    return p;
}

void SetCursorPosSource(std::function<ScreenPoint()> fn)
{
    Source() = std::move(fn);
}

} // namespace plat
