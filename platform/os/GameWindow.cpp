#include "platform/os/GameWindow.h"

#include "platform/os/TextConv.h"

#include <SDL2/SDL.h>
#include <algorithm>

// gcc says it builds with AddressSanitizer by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define VORTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(VORTA_ADDRESS_SANITIZER)
#include <dlfcn.h>
#include <string>
#endif

namespace plat {
namespace {

#if defined(VORTA_ADDRESS_SANITIZER)
// The leak check runs after exit, when SDL and EGL have unloaded Mesa's modules; blocks those
// modules still hold then look lost. Sanitizer builds keep the modules loaded.
void KeepGlModulesLoaded()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const int flags = RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE;
    for (const char* name : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0"})
        dlopen(name, flags);
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/", "/usr/lib64/dri/",
                            "/usr/lib/dri/"})
        for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})
            dlopen((std::string(dir) + driver).c_str(), flags);
}
#else
void KeepGlModulesLoaded() {}
#endif

SDL_Window* Sdl(void* native)
{
    return static_cast<SDL_Window*>(native);
}

// What a framed virtual window adds around its client area, so tests see real sums.
constexpr Rect kVirtualFrame{4, 24, 4, 4};

} // namespace

std::unique_ptr<GameWindow> GameWindow::Create(std::wstring_view title, int left, int top, int clientWidth,
                                               int clientHeight, std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    KeepGlModulesLoaded();
    // The context the device creates on this window: OpenGL 3.3 core, RGBA8, no depth buffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // The click that gives the window the focus is the player's click too. Without this, SDL
    // on X11 drops a press that comes with the focus, and the release with it: a player back
    // from another window pressed a button, hovered and drawn, and nothing happened.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    SDL_Window* w = SDL_CreateWindow(WideToUtf8(title).c_str(), left, top, clientWidth > 0 ? clientWidth : 1,
                                     clientHeight > 0 ? clientHeight : 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        if (error)
            *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GameWindow> window(new GameWindow());
    window->m_native = w;
    return window;
}

std::unique_ptr<GameWindow> GameWindow::CreateVirtual(int left, int top, int clientWidth, int clientHeight)
{
    std::unique_ptr<GameWindow> window(new GameWindow());
    window->m_virtualClient = {left, top, left + clientWidth, top + clientHeight};
    return window;
}

std::optional<Rect> GameWindow::DesktopBounds()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::nullopt;
    std::optional<Rect> bounds;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0 || r.w <= 0 || r.h <= 0)
            continue;
        const Rect d{r.x, r.y, r.x + r.w, r.y + r.h};
        if (!bounds)
            bounds = d;
        else
            bounds = Rect{std::min(bounds->left, d.left), std::min(bounds->top, d.top),
                          std::max(bounds->right, d.right), std::max(bounds->bottom, d.bottom)};
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return bounds;
}

GameWindow::~GameWindow()
{
    if (m_native) {
        SDL_DestroyWindow(Sdl(m_native));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GameWindow::Show()
{
    if (m_native)
        SDL_ShowWindow(Sdl(m_native));
}

Rect GameWindow::Borders(WindowStyle style) const
{
    if (style == WindowStyle::Popup)
        return {0, 0, 0, 0};
    if (!m_native)
        return kVirtualFrame;
    // Known only once the window manager has framed the window; keep the last answer.
    Rect frame;
    if (m_style == WindowStyle::Framed && !m_fullscreen && QueryFrame(frame))
        m_lastBorders = frame;
    return m_lastBorders;
}

bool GameWindow::QueryFrame(Rect& frame) const
{
    if (m_frameQuery)
        return m_frameQuery(frame);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(Sdl(m_native), &top, &left, &bottom, &right) != 0)
        return false;
    frame = {left, top, right, bottom};
    return true;
}

Rect GameWindow::GetClientRect() const
{
    if (!m_native)
        return m_virtualClient;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(Sdl(m_native), &x, &y);
    SDL_GetWindowSize(Sdl(m_native), &w, &h);
    return {x, y, x + w, y + h};
}

Rect GameWindow::GetWindowRect() const
{
    Rect c = GetClientRect();
    Rect b = Borders(m_fullscreen ? WindowStyle::Popup : m_style);
    return {c.left - b.left, c.top - b.top, c.right + b.right, c.bottom + b.bottom};
}

Rect GameWindow::AdjustRect(const Rect& client, WindowStyle style) const
{
    Rect b = Borders(style);
    return {client.left - b.left, client.top - b.top, client.right + b.right, client.bottom + b.bottom};
}

void GameWindow::SetStyle(WindowStyle style)
{
    m_style = style;
    if (m_native)
        SDL_SetWindowBordered(Sdl(m_native), style == WindowStyle::Framed ? SDL_TRUE : SDL_FALSE);
}

bool GameWindow::SetWindowRect(const Rect& outer, bool keepPosition)
{
    // The frame the rectangle was measured with, not a new answer: right after full screen the
    // window manager reports no frame until it has framed the window again, which would leave
    // the client area larger by the whole frame.
    Rect b = m_style == WindowStyle::Popup ? Rect{} : m_native ? m_lastBorders : kVirtualFrame;
    Rect client{outer.left + b.left, outer.top + b.top, outer.right - b.right, outer.bottom - b.bottom};
    if (client.Width() < 1 || client.Height() < 1)
        return false;
    if (!m_native) {
        // A full-screen window keeps the rectangle for when it leaves full screen.
        Rect& target = m_fullscreen ? m_windowedClient : m_virtualClient;
        if (keepPosition)
            client = {target.left, target.top, target.left + client.Width(), target.top + client.Height()};
        target = client;
        return true;
    }
    SDL_SetWindowSize(Sdl(m_native), client.Width(), client.Height());
    if (!keepPosition)
        SDL_SetWindowPosition(Sdl(m_native), client.left, client.top);
    SDL_ShowWindow(Sdl(m_native));
    return true;
}

bool GameWindow::SetFullscreen(bool on, int width, int height, int refreshRate)
{
    if (!m_native) {
        if (on && !m_fullscreen)
            m_windowedClient = m_virtualClient;
        if (on)
            m_virtualClient = {0, 0, width, height};
        else if (m_fullscreen)
            m_virtualClient = m_windowedClient;
        m_fullscreen = on;
        return true;
    }
    SDL_Window* w = Sdl(m_native);
    if (!on) {
        if (SDL_SetWindowFullscreen(w, 0) != 0)
            return false;
        m_fullscreen = false;
        // SDL ignores frame changes made while full screen.
        SDL_SetWindowBordered(w, m_style == WindowStyle::Framed ? SDL_TRUE : SDL_FALSE);
        return true;
    }
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.refresh_rate = refreshRate;
    SDL_DisplayMode closest{};
    int display = SDL_GetWindowDisplayIndex(w);
    Uint32 flags = SDL_WINDOW_FULLSCREEN;
    if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) && closest.w == width
        && closest.h == height) {
        SDL_SetWindowDisplayMode(w, &closest);
    } else {
        // No such mode of the display's own: cover the desktop instead, where the device shows
        // its back buffer scaled, rather than switch to some other size.
        flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (SDL_SetWindowFullscreen(w, flags) != 0)
        return false;
    m_fullscreen = true;
    return true;
}

int GameWindow::GetRefreshRate() const
{
    if (!m_native)
        return 0;
    const int display = SDL_GetWindowDisplayIndex(Sdl(m_native));
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

uint32_t GameWindow::Id() const
{
    return m_native ? SDL_GetWindowID(Sdl(m_native)) : 0;
}

} // namespace plat
