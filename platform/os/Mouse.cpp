/*
 * Answers where the pointer is from the first source available: an injected function, the last
 * tracked position, then SDL. The two overrides are function-local statics shared by the whole
 * program.
 */
#include "platform/os/Mouse.h"

#include <SDL2/SDL.h>
#include <optional>

namespace plat {
namespace {

std::function<ScreenPoint()>& Source()
{
    static std::function<ScreenPoint()> source;
    return source;
}

std::optional<ScreenPoint>& Tracked()
{
    static std::optional<ScreenPoint> tracked;
    return tracked;
}

} // namespace

ScreenPoint GetCursorScreenPos()
{
    if (Source())
        return Source()();
    if (Tracked())
        return *Tracked();
    // Stays at 0, 0 when SDL video is not running.
    ScreenPoint p;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_GetGlobalMouseState(&p.x, &p.y);
    return p;
}

void SetCursorPosSource(std::function<ScreenPoint()> fn)
{
    Source() = std::move(fn);
}

void TrackCursorScreenPos(ScreenPoint p)
{
    Tracked() = p;
}

void ForgetTrackedCursorPos()
{
    Tracked().reset();
}

} // namespace plat
