#pragma once
#include "platform/os/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The game's one top-level window. A real window is an SDL window able to carry an OpenGL 3.3
// core context; a virtual window has no display at all and only remembers what is done to it,
// so the device's window handling can be tested without one.
namespace plat {

enum class WindowStyle {
    Framed, // caption, system menu and minimise box; no sizing border, no maximise box
    Popup,  // no frame (full screen)
};

class GameWindow {
public:
    // Hidden until Show. On failure returns null and, when asked, the reason.
    static std::unique_ptr<GameWindow> Create(std::wstring_view title, int left, int top, int clientWidth,
                                              int clientHeight, std::string* error = nullptr);
    static std::unique_ptr<GameWindow> CreateVirtual(int left, int top, int clientWidth, int clientHeight);
    // The rectangle around every display of the desktop; nothing without a display.
    static std::optional<Rect> DesktopBounds();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool IsVirtual() const { return m_native == nullptr; }
    void Show();

    // Outer rectangle and client area, both in desktop pixels.
    Rect GetWindowRect() const;
    Rect GetClientRect() const;
    // The outer rectangle a window of this style needs around the client rectangle.
    Rect AdjustRect(const Rect& client, WindowStyle style) const;

    WindowStyle GetStyle() const { return m_style; }
    void SetStyle(WindowStyle style);

    // Moves (unless keepPosition) and sizes the window to this outer rectangle.
    bool SetWindowRect(const Rect& outer, bool keepPosition);
    // Full screen in the display mode of width x height (refresh 0: any); where the display has
    // no such mode, full screen over the desktop (the device scales its back buffer to it).
    bool SetFullscreen(bool on, int width, int height, int refreshRate);
    bool IsFullscreen() const { return m_fullscreen; }
    // Refresh rate of the display the window is on, in Hz; 0 when unknown (and for a virtual
    // window).
    int GetRefreshRate() const;

    // Tests stand in for the window manager's answer about the frame of a real window (false:
    // not known); nullptr asks the window manager again.
    void SetFrameQuery(std::function<bool(Rect&)> query) { m_frameQuery = std::move(query); }

    // The SDL_Window, for platform code only; null for a virtual window.
    void* NativeHandle() const { return m_native; }
    uint32_t Id() const;

private:
    GameWindow() = default;
    Rect Borders(WindowStyle style) const;
    bool QueryFrame(Rect& frame) const;

    void* m_native = nullptr;
    WindowStyle m_style = WindowStyle::Framed;
    bool m_fullscreen = false;
    Rect m_virtualClient;   // client area of a virtual window
    Rect m_windowedClient;  // a virtual window's client area before it went full screen
    mutable Rect m_lastBorders{0, 0, 0, 0};
    std::function<bool(Rect&)> m_frameQuery;
};

} // namespace plat
