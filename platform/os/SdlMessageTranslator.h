#pragma once
#include "platform/os/WindowMessage.h"

#include <SDL2/SDL.h>
#include <cstdint>
#include <functional>
#include <vector>

// Turns SDL events into window messages. Platform code only (it needs SDL's event types).
// Translation is a plain function of the event and a little remembered state, so tests can
// build SDL_Event records by hand without any video driver.
namespace plat {

struct DesktopMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
};

// The virtual-key code for an SDL keycode, 0 when the key has none.
int VirtualKeyFromSdlKeycode(SDL_Keycode key);

class SdlMessageTranslator {
public:
    // windowId 0 takes the events of every window.
    explicit SdlMessageTranslator(std::uint32_t windowId = 0);

    void SetWindowId(std::uint32_t windowId) { m_windowId = windowId; }
    // Asked when a display change is reported; without it the message carries 0 x 0.
    void SetDesktopModeSource(std::function<DesktopMode()> source) { m_desktopMode = std::move(source); }

    // Appends the messages for one event (none for events the game does not use).
    void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

private:
    bool ForOurWindow(std::uint32_t windowId) const;
    void TranslateWindowEvent(const SDL_WindowEvent& e, std::vector<WindowMessage>& out);
    void TranslateKey(const SDL_KeyboardEvent& e, std::vector<WindowMessage>& out);
    void TranslateText(const char* utf8, std::vector<WindowMessage>& out);
    std::uintptr_t MouseFlags(SDL_Keymod mod) const;

    std::uint32_t m_windowId = 0;
    std::function<DesktopMode()> m_desktopMode;
    int m_active = -1; // last activation state reported, -1 none yet
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_middleDown = false;
    SDL_Keymod m_mod = KMOD_NONE; // as of the last key event
};

} // namespace plat
