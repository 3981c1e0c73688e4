#pragma once
#include <cstdint>

// The window messages the game's window procedure handles. The SDL event pump turns SDL events
// into these, so the procedure keeps the Windows-style logic the game was written against and
// tests can feed it messages directly.
namespace plat {

enum class WindowMessageType {
    ActivateApp,   // wParam 1 = the game became the active application, 0 = it lost that
    MouseMove,     // lParam = client x (low word) and y (high word), signed; wParam = button/modifier flags
    LButtonDown,   // lParam = client x (low word) and y (high word); wParam = button/modifier flags
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MouseLeave,    // the pointer left the client area, or another window came over it there; no
                   // move comes until it is back
    MouseWheel,    // high word of wParam = signed distance (120 a notch, + away from the user)
    Char,          // wParam = one UTF-16 code unit
    KeyDown,       // wParam = virtual-key code; lParam = key flags below
    KeyUp,
    SysKeyDown,    // a key pressed while Alt is held (or Alt or F10 itself)
    SysKeyUp,
    SysCommand,    // wParam = system command; not produced on Linux (no system menu)
    Command,       // low word of wParam = command id; not produced on Linux (no menu)
    Moving,        // the window is being dragged; only if the windowing system says so
    ExitSizeMove,  // the drag ended; only if the windowing system says so
    Move,          // lParam = new client-area position (x low word, y high word)
    Size,          // wParam = size kind below, lParam = client width (low) and height (high)
    DisplayChange, // wParam = bits per pixel, lParam = desktop width (low) and height (high)
    Paint,         // the window needs drawing
    Close,         // the player asked to close the window
    Destroy,       // the window is being destroyed
    Quit,          // ends the message loop; wParam = exit code
};

struct WindowMessage {
    WindowMessageType type = WindowMessageType::Paint;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;

    bool operator==(const WindowMessage&) const = default;
};

// A press or release of the left or right button.
constexpr bool IsMouseButtonChange(WindowMessageType type)
{
    return type == WindowMessageType::LButtonDown || type == WindowMessageType::LButtonUp
        || type == WindowMessageType::RButtonDown || type == WindowMessageType::RButtonUp;
}

// Virtual-key codes carried by the key messages.
namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Clear = 12;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18; // Alt
inline constexpr int Pause = 19;
inline constexpr int Capital = 20;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Prior = 33; // Page Up
inline constexpr int Next = 34;  // Page Down
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Snapshot = 44;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
// '0'..'9' are 48..57 and 'A'..'Z' are 65..90, the characters themselves.
inline constexpr int LWin = 91;
inline constexpr int RWin = 92;
inline constexpr int Apps = 93;
inline constexpr int Numpad0 = 96; // ..105
inline constexpr int Multiply = 106;
inline constexpr int Add = 107;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Divide = 111;
inline constexpr int F1 = 112; // ..F24 = 135
inline constexpr int F4 = 115;
inline constexpr int F10 = 121;
inline constexpr int NumLock = 144;
inline constexpr int Scroll = 145;
inline constexpr int OemSemicolon = 186;
inline constexpr int OemPlus = 187;
inline constexpr int OemComma = 188;
inline constexpr int OemMinus = 189;
inline constexpr int OemPeriod = 190;
inline constexpr int OemSlash = 191;
inline constexpr int OemBackquote = 192;
inline constexpr int OemOpenBracket = 219;
inline constexpr int OemBackslash = 220;
inline constexpr int OemCloseBracket = 221;
inline constexpr int OemQuote = 222;
} // namespace vk

// Key message lParam bits.
inline constexpr std::intptr_t kKeyRepeatCountOne = 1;
inline constexpr std::intptr_t kKeyAltDown = std::intptr_t(1) << 29;      // context code: Alt held
inline constexpr std::intptr_t kKeyWasDown = std::intptr_t(1) << 30;      // repeat, or a release
inline constexpr std::intptr_t kKeyTransitionUp = std::intptr_t(1) << 31; // a release

// Mouse message wParam flags.
inline constexpr std::uintptr_t kMouseLeft = 0x0001;
inline constexpr std::uintptr_t kMouseRight = 0x0002;
inline constexpr std::uintptr_t kMouseShift = 0x0004;
inline constexpr std::uintptr_t kMouseControl = 0x0008;
inline constexpr std::uintptr_t kMouseMiddle = 0x0010;

inline constexpr int kWheelNotch = 120;
inline constexpr std::uintptr_t kSysCommandKeyMenu = 0xF100;

// Size message kinds.
inline constexpr std::uintptr_t kSizeRestored = 0;
inline constexpr std::uintptr_t kSizeMinimized = 1;

// Two 16-bit halves packed as the messages carry them.
constexpr std::intptr_t MakeLParam(int low, int high)
{
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low))
                                      | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr int LowWord(std::intptr_t v)
{
    return static_cast<int>(static_cast<std::uint32_t>(v) & 0xFFFFu);
}
constexpr int HighWord(std::intptr_t v)
{
    return static_cast<int>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFFu);
}
// The halves as signed numbers, for coordinates and wheel distances.
constexpr int SignedLowWord(std::intptr_t v)
{
    return static_cast<std::int16_t>(LowWord(v));
}
constexpr int SignedHighWord(std::intptr_t v)
{
    return static_cast<std::int16_t>(HighWord(v));
}

} // namespace plat
