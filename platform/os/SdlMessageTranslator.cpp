/*
 * Turns each SDL event into zero or more window messages, appended to the caller's list in the
 * order they should be handled. Translate picks the case by event type and hands window, key and
 * text events to helpers. Events must be passed in the order they came, because button, modifier
 * and focus state is remembered between them: key events carry the modifiers, and later mouse
 * messages report them. Losing the focus clears that state.
 */
#include "platform/os/SdlMessageTranslator.h"

#include "platform/os/TextConv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace plat {
namespace {

// Keeps a value within a signed 16-bit half of a message parameter. 40000 becomes 32767, where
// plain cutting to 16 bits would turn it into -25536.
int ClampShort(long v)
{
    return static_cast<int>(std::clamp<long>(v, -32768, 32767));
}

WindowMessage Msg(WindowMessageType type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
{
    return WindowMessage{type, wParam, lParam};
}

} // namespace

// Runs of consecutive keycodes are mapped by their offset, the rest one by one. SDL's letter
// keycodes are the lowercase ones, so SDLK_c gives 'A' + 2 = 'C'.
int VirtualKeyFromSdlKeycode(SDL_Keycode key)
{
    // Keycodes follow the keyboard layout, as virtual keys do.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return vk::F1 + (key - SDLK_F1);
    // SDL's codes for F13 to F24 do not follow on from F12, so they need a range of their own. F14
    // gives vk::F1 + 13.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return vk::F1 + 12 + (key - SDLK_F13);
    // SDL orders the keypad 1 to 9 and then 0, so 0 is left to the switch below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return vk::Numpad0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_CLEAR: return vk::Clear;
    // Keys with a twin on the keyboard share one code from here on; which of the two was pressed
    // is lost.
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return vk::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return vk::Capital;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_PRINTSCREEN: return vk::Snapshot;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_LGUI: return vk::LWin;
    case SDLK_RGUI: return vk::RWin;
    case SDLK_APPLICATION: return vk::Apps;
    case SDLK_KP_0: return vk::Numpad0;
    case SDLK_KP_MULTIPLY: return vk::Multiply;
    case SDLK_KP_PLUS: return vk::Add;
    case SDLK_KP_MINUS: return vk::Subtract;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return vk::Decimal;
    case SDLK_KP_DIVIDE: return vk::Divide;
    case SDLK_NUMLOCKCLEAR: return vk::NumLock;
    case SDLK_SCROLLLOCK: return vk::Scroll;
    case SDLK_SEMICOLON: return vk::OemSemicolon;
    case SDLK_EQUALS: return vk::OemPlus;
    case SDLK_COMMA: return vk::OemComma;
    case SDLK_MINUS: return vk::OemMinus;
    case SDLK_PERIOD: return vk::OemPeriod;
    case SDLK_SLASH: return vk::OemSlash;
    case SDLK_BACKQUOTE: return vk::OemBackquote;
    case SDLK_LEFTBRACKET: return vk::OemOpenBracket;
    case SDLK_BACKSLASH: return vk::OemBackslash;
    case SDLK_RIGHTBRACKET: return vk::OemCloseBracket;
    case SDLK_QUOTE: return vk::OemQuote;
    // TranslateKey sends no key message for 0.
    default: return 0;
    }
}

SdlMessageTranslator::SdlMessageTranslator(std::uint32_t windowId) : m_windowId(windowId) {}

bool SdlMessageTranslator::ForOurWindow(std::uint32_t windowId) const
{
    // 0 on an input event means no window has the focus; it is still the player's input.
    return m_windowId == 0 || windowId == 0 || windowId == m_windowId;
}

// Joins the buttons remembered from earlier events with the modifiers passed in. The button cases
// update their state before they call this.
std::uintptr_t SdlMessageTranslator::MouseFlags(SDL_Keymod mod) const
{
    std::uintptr_t f = 0;
    if (m_leftDown)
        f |= kMouseLeft;
    if (m_rightDown)
        f |= kMouseRight;
    if (m_middleDown)
        f |= kMouseMiddle;
    if (mod & KMOD_SHIFT)
        f |= kMouseShift;
    if (mod & KMOD_CTRL)
        f |= kMouseControl;
    return f;
}

void SdlMessageTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out)
{
    switch (event.type) {
    case SDL_QUIT:
        // The session or a signal asks the game to end: the same as closing the window.
        out.push_back(Msg(WindowMessageType::Close));
        break;
    case SDL_WINDOWEVENT:
        if (ForOurWindow(event.window.windowID))
            TranslateWindowEvent(event.window, out);
        break;
    // A display belongs to no window, so there is no window test here.
    case SDL_DISPLAYEVENT: {
        DesktopMode mode = m_desktopMode ? m_desktopMode() : DesktopMode{};
        out.push_back(Msg(WindowMessageType::DisplayChange, static_cast<std::uintptr_t>(mode.bitsPerPixel),
                          MakeLParam(mode.width, mode.height)));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (ForOurWindow(event.key.windowID))
            TranslateKey(event.key, out);
        break;
    // Typed text comes from SDL as an event apart from the key press, so it is turned into Char
    // messages on its own path.
    case SDL_TEXTINPUT:
        if (ForOurWindow(event.text.windowID))
            TranslateText(event.text.text, out);
        break;
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent& m = event.motion;
        if (!ForOurWindow(m.windowID))
            break;
        // SDL's mouse events carry no modifiers, so those of the last key event are used.
        out.push_back(
            Msg(WindowMessageType::MouseMove, MouseFlags(m_mod), MakeLParam(ClampShort(m.x), ClampShort(m.y))));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& b = event.button;
        if (!ForOurWindow(b.windowID))
            break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        WindowMessageType type;
        if (b.button == SDL_BUTTON_LEFT) {
            // Stored before MouseFlags runs, so a press reports its own button as down and a
            // release reports it as up.
            m_leftDown = down;
            type = down ? WindowMessageType::LButtonDown : WindowMessageType::LButtonUp;
        } else if (b.button == SDL_BUTTON_RIGHT) {
            m_rightDown = down;
            type = down ? WindowMessageType::RButtonDown : WindowMessageType::RButtonUp;
        } else {
            // The middle button sends no message of its own, yet its state shows in the flags of
            // later mouse messages. The break below leaves the whole case, so type is set wherever
            // it is used.
            if (b.button == SDL_BUTTON_MIDDLE)
                m_middleDown = down;
            break; // the game has no use for the other buttons
        }
        out.push_back(Msg(type, MouseFlags(m_mod), MakeLParam(ClampShort(b.x), ClampShort(b.y))));
        break;
    }
    case SDL_MOUSEWHEEL: {
        const SDL_MouseWheelEvent& w = event.wheel;
        if (!ForOurWindow(w.windowID))
            break;
        // preciseY holds fractions of a notch from smooth wheels and touchpads. An event that
        // leaves it at 0 falls back on the whole notches in y.
        double notches = w.preciseY != 0.0f ? static_cast<double>(w.preciseY) : static_cast<double>(w.y);
        // A flipped wheel reports its values with the sign turned round; this turns them back.
        if (w.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        int distance = ClampShort(std::lround(notches * kWheelNotch));
        if (distance == 0)
            break; // sideways scrolling only
        // The distance goes in the upper half, the flags in the lower. The step through 16
        // unsigned bits keeps a negative distance from spreading its sign into higher bits: -120
        // becomes 0xFF88.
        std::uintptr_t wParam = (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(distance)) << 16)
                                | MouseFlags(m_mod);
        out.push_back(Msg(WindowMessageType::MouseWheel, wParam,
                          MakeLParam(ClampShort(w.mouseX), ClampShort(w.mouseY))));
        break;
    }
    default:
        break;
    }
}

void SdlMessageTranslator::TranslateWindowEvent(const SDL_WindowEvent& e, std::vector<WindowMessage>& out)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Some window managers repeat focus events; the game wants one per change.
        int active = e.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
        // m_active starts at -1, which equals neither state, so the first focus event is reported
        // whichever it is.
        if (active == m_active)
            break;
        m_active = active;
        if (!active) {
            // Buttons released while we lack the focus never reach us.
            m_leftDown = m_rightDown = m_middleDown = false;
            // Modifier keys let go elsewhere are missed in the same way; a Shift kept here would
            // mark mouse messages until the next key event.
            m_mod = KMOD_NONE;
        }
        out.push_back(Msg(WindowMessageType::ActivateApp, static_cast<std::uintptr_t>(active)));
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
        out.push_back(Msg(WindowMessageType::Move, 0, MakeLParam(ClampShort(e.data1), ClampShort(e.data2))));
        break;
    // SDL sends this for every change of size, including those the program makes itself.
    // SDL_WINDOWEVENT_RESIZED comes in addition for some of them, and handling it too would report
    // the same size twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.push_back(
            Msg(WindowMessageType::Size, kSizeRestored, MakeLParam(ClampShort(e.data1), ClampShort(e.data2))));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.push_back(Msg(WindowMessageType::Size, kSizeMinimized, 0));
        break;
    case SDL_WINDOWEVENT_RESTORED: {
        // SDL does not say the size here; the window does, where it exists.
        int w = 0, h = 0;
        // Without the video subsystem or the window the size stays 0 x 0, and the message is sent
        // all the same.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            if (SDL_Window* window = SDL_GetWindowFromID(e.windowID))
                SDL_GetWindowSize(window, &w, &h);
        out.push_back(Msg(WindowMessageType::Size, kSizeRestored, MakeLParam(ClampShort(w), ClampShort(h))));
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        out.push_back(Msg(WindowMessageType::Paint));
        break;
    case SDL_WINDOWEVENT_LEAVE:
        out.push_back(Msg(WindowMessageType::MouseLeave));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(Msg(WindowMessageType::Close));
        break;
    default:
        break;
    }
}

void SdlMessageTranslator::TranslateKey(const SDL_KeyboardEvent& e, std::vector<WindowMessage>& out)
{
    const bool down = e.type == SDL_KEYDOWN;
    const SDL_Keymod mod = static_cast<SDL_Keymod>(e.keysym.mod);
    // Stored before the key is looked up, so even a key without a virtual-key code refreshes the
    // modifiers that mouse messages use.
    m_mod = mod;
    const int key = VirtualKeyFromSdlKeycode(e.keysym.sym);
    if (key == 0)
        return;
    // On the release of Alt itself this can already be false, which is why the key is compared
    // with vk::Menu as well.
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // Alt+key goes to the system keys (Ctrl+Alt is AltGr typing, not a system key).
    const bool sys = (alt && !ctrl) || key == vk::Menu || key == vk::F10;

    // A first press carries neither state flag, a repeat carries kKeyWasDown, and a release
    // carries both kKeyWasDown and kKeyTransitionUp.
    std::intptr_t flags = kKeyRepeatCountOne;
    if (alt)
        flags |= kKeyAltDown;
    if (!down)
        flags |= kKeyWasDown | kKeyTransitionUp;
    else if (e.repeat)
        flags |= kKeyWasDown;

    WindowMessageType type = down ? (sys ? WindowMessageType::SysKeyDown : WindowMessageType::KeyDown)
                                  : (sys ? WindowMessageType::SysKeyUp : WindowMessageType::KeyUp);
    // The key message goes out before the Char that the same press may add below.
    out.push_back(Msg(type, static_cast<std::uintptr_t>(key), flags));

    // Text input carries printable characters only; these keys type control characters,
    // which the edit boxes act on (and repeat while held).
    if (down && !alt && !ctrl
        && (key == vk::Back || key == vk::Tab || key == vk::Return || key == vk::Escape))
        out.push_back(Msg(WindowMessageType::Char, static_cast<std::uintptr_t>(key)));
}

void SdlMessageTranslator::TranslateText(const char* utf8, std::vector<WindowMessage>& out)
{
    // The event holds its text in an array of this fixed size, so the search for the terminator
    // stops at the array's end.
    std::wstring text = Utf8ToWide(std::string_view(utf8, ::strnlen(utf8, SDL_TEXTINPUTEVENT_TEXT_SIZE)));
    for (wchar_t wc : text) {
        auto cp = static_cast<std::uint32_t>(wc);
        // Backspace, Tab, Return and Escape get their Char from TranslateKey; letting control
        // characters through here could deliver them twice.
        if (cp < 0x20 || cp == 0x7F)
            continue;
        // Values that are no Unicode character become U+FFFD. This has to come before the split
        // below, which yields valid halves for values up to 0x10FFFF.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp >= 0x10000) {
            // A Char message carries one UTF-16 unit, so characters past 0xFFFF go out as two
            // messages, high half first. U+1F600 leaves 0xF600, which gives 0xD800 + 0x3D = 0xD83D
            // and 0xDC00 + 0x200 = 0xDE00.
            cp -= 0x10000;
            out.push_back(Msg(WindowMessageType::Char, 0xD800 + (cp >> 10)));
            out.push_back(Msg(WindowMessageType::Char, 0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(Msg(WindowMessageType::Char, cp));
        }
    }
}

} // namespace plat
