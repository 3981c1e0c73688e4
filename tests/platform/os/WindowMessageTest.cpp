/*
 * Checks the way from SDL events to Windows-style messages and on to a window procedure. Small
 * builders make the events; SdlMessageTranslator turns each into zero or more messages and
 * remembers held buttons, modifiers and focus from one event to the next. MessagePump takes events
 * from SDL's queue once a window is attached, hands messages out through PeekMessage or
 * PeekFrameMessage, and passes them to the procedure through DispatchMessage. The queue belongs to
 * the whole process, so the pump fixture empties it before each test.
 */
#include "platform/os/MessagePump.h"
#include "platform/os/SdlMessageTranslator.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace plat {
// Readable failures.
inline void PrintTo(const WindowMessage& m, std::ostream* os)
{
    *os << "{type " << static_cast<int>(m.type) << ", w 0x" << std::hex << m.wParam << ", l 0x" << m.lParam
        << std::dec << "}";
}
} // namespace plat

namespace {

using plat::MakeLParam;
using plat::WindowMessage;
using T = plat::WindowMessageType;

// lParam of a first press. A repeat of a held key adds kKeyWasDown to it.
constexpr std::intptr_t kDown = plat::kKeyRepeatCountOne;
// A release always reports the key as down before and now going up, besides the repeat count of
// one.
constexpr std::intptr_t kUp = plat::kKeyRepeatCountOne | plat::kKeyWasDown | plat::kKeyTransitionUp;
// Added while Alt is held. The release of Alt itself carries no Alt modifier any more, so its
// expected message is a SysKeyUp without this bit.
constexpr std::intptr_t kAlt = plat::kKeyAltDown;

// The builders default to window 1, the id the translators here are made for; another id makes an
// event of a foreign window.
SDL_Event Key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false, Uint32 window = 1)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    // Modifiers travel inside the event, so a case must pass KMOD_LALT even for the press of the
    // Alt key itself.
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* utf8, Uint32 window = 1)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    // The event was zeroed and the last byte is never written, so the text stays terminated even
    // when a long string is cut.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event Button(bool down, Uint8 button, int x, int y, Uint32 window = 1)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 window = 1)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Wheel(int y, float preciseY, int mouseX, int mouseY, bool flipped = false, int x = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = 1;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.preciseX = static_cast<float>(x);
    e.wheel.preciseY = preciseY;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = mouseX;
    e.wheel.mouseY = mouseY;
    return e;
}

// data1 and data2 are x and y for a move, width and height for a size change, and unused for the
// other events here.
SDL_Event Window(Uint8 event, int data1 = 0, int data2 = 0, Uint32 window = 1)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// For events that carry no window id, such as SDL_QUIT, which the translator must accept without
// comparing windows.
SDL_Event Plain(Uint32 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

WindowMessage M(T type, std::uintptr_t w = 0, std::intptr_t l = 0)
{
    return WindowMessage{type, w, l};
}

// Packs the wheel distance into the high half of the low 32 bits, with key and button flags below
// it. The cast to 16 bits comes first so that a negative distance does not spread its sign into
// higher bits: -120 becomes 0xFF88, and the result 0xFF880000.
std::uintptr_t WheelW(int distance, std::uintptr_t flags = 0)
{
    return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(distance)) << 16) | flags;
}

// Feeds all events to the one translator given, so what it remembers from earlier events shapes
// the later messages. Output is appended in event order.
std::vector<WindowMessage> TranslateAll(plat::SdlMessageTranslator& t, const std::vector<SDL_Event>& events)
{
    std::vector<WindowMessage> out;
    for (const SDL_Event& e : events)
        t.Translate(e, out);
    return out;
}

// Left and right modifiers share one code, as do Return and keypad Enter, while keypad digits (96
// to 105) differ from the digits of the main row. A key without a code gives 0, which the
// translator treats as a reason to drop the event.
TEST(SdlMessageTranslator, VirtualKeyTable)
{
    struct Case {
        SDL_Keycode key;
        int vk;
    } cases[] = {
        {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},       {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13},
        {SDLK_ESCAPE, 27},    {SDLK_SPACE, 32},    {SDLK_a, 'A'},       {SDLK_z, 'Z'},
        {SDLK_0, '0'},        {SDLK_9, '9'},       {SDLK_F1, 112},      {SDLK_F4, 115},
        {SDLK_F10, 121},      {SDLK_F12, 123},     {SDLK_LEFT, 37},     {SDLK_UP, 38},
        {SDLK_RIGHT, 39},     {SDLK_DOWN, 40},     {SDLK_LSHIFT, 16},   {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},     {SDLK_RCTRL, 17},    {SDLK_LALT, 18},     {SDLK_RALT, 18},
        {SDLK_PAGEUP, 33},    {SDLK_PAGEDOWN, 34}, {SDLK_HOME, 36},     {SDLK_END, 35},
        {SDLK_DELETE, 46},    {SDLK_INSERT, 45},   {SDLK_KP_0, 96},     {SDLK_KP_1, 97},
        {SDLK_KP_9, 105},     {SDLK_MINUS, 189},   {SDLK_PERIOD, 190},  {SDLK_PAUSE, 19},
        {SDLK_WWW, 0},        {0xFC /* u-umlaut */, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::VirtualKeyFromSdlKeycode(c.key), c.vk) << "keycode " << c.key;
}

// Each case lists events and the exact messages they must produce, so an extra message fails as
// surely as a missing one. Cases with an empty expected list prove that an event is dropped.
TEST(SdlMessageTranslator, EventsBecomeTheWindowMessagesTheProcedureReads)
{
    struct Case {
        const char* name;
        // Order matters within a case, as state builds up: pressing left then right gives the
        // second press both button flags, and releasing left leaves only the right flag in its
        // message. A release reports the buttons still held after it.
        std::vector<SDL_Event> events;
        // Positions are limited to signed 16 bits: a y of -70000 becomes -32768. The wheel counts
        // 120 per notch, so -2 gives -240, and a flipped wheel changes the sign, so 1 gives -120.
        // Enter, Escape and Backspace yield a KeyDown followed by a Char, but Ctrl or Alt
        // suppresses the Char.
        std::vector<WindowMessage> expected;
    } cases[] = {
        {"letter press and release carry the upper-case key code",
         {Key(true, SDLK_a), Key(false, SDLK_a)},
         {M(T::KeyDown, 'A', kDown), M(T::KeyUp, 'A', kUp)}},
        {"digit and F-key releases", {Key(false, SDLK_7), Key(false, SDLK_F1)},
         {M(T::KeyUp, '7', kUp), M(T::KeyUp, 112, kUp)}},
        {"Escape, Enter and Backspace also type their control characters",
         {Key(true, SDLK_ESCAPE), Key(true, SDLK_RETURN), Key(true, SDLK_BACKSPACE), Key(false, SDLK_ESCAPE)},
         {M(T::KeyDown, 27, kDown), M(T::Char, 27), M(T::KeyDown, 13, kDown), M(T::Char, 13),
          M(T::KeyDown, 8, kDown), M(T::Char, 8), M(T::KeyUp, 27, kUp)}},
        {"a held Backspace repeats its character",
         {Key(true, SDLK_BACKSPACE, KMOD_NONE, true)},
         {M(T::KeyDown, 8, kDown | plat::kKeyWasDown), M(T::Char, 8)}},
        {"Alt+Enter is a system key with the Alt bit and types nothing",
         {Key(true, SDLK_LALT, KMOD_LALT), Key(true, SDLK_RETURN, KMOD_LALT), Key(false, SDLK_RETURN, KMOD_LALT),
          Key(false, SDLK_LALT)},
         {M(T::SysKeyDown, 18, kDown | kAlt), M(T::SysKeyDown, 13, kDown | kAlt), M(T::SysKeyUp, 13, kUp | kAlt),
          M(T::SysKeyUp, 18, kUp)}},
        {"Alt+F4", {Key(true, SDLK_F4, KMOD_RALT)}, {M(T::SysKeyDown, 115, kDown | kAlt)}},
        {"F4 without Alt is an ordinary key", {Key(true, SDLK_F4)}, {M(T::KeyDown, 115, kDown)}},
        {"Ctrl+Alt (AltGr typing) is not a system key and types no control character",
         {Key(true, SDLK_q, KMOD_LCTRL | KMOD_LALT), Key(true, SDLK_RETURN, KMOD_LCTRL)},
         {M(T::KeyDown, 'Q', kDown | kAlt), M(T::KeyDown, 13, kDown)}},
        {"keys without a virtual key are dropped", {Key(true, SDLK_WWW), Key(false, 0xFC)}, {}},
        {"text becomes UTF-16 code units, an emoji as a surrogate pair",
         {Text("a\xC3\xA9"), Text("\xF0\x9F\x98\x80")},
         {M(T::Char, 'a'), M(T::Char, 0xE9), M(T::Char, 0xD83D), M(T::Char, 0xDE00)}},
        {"malformed text becomes the replacement character", {Text("\xFF")}, {M(T::Char, 0xFFFD)}},
        {"buttons in client pixels with the buttons held",
         {Button(true, SDL_BUTTON_LEFT, 100, 200), Button(true, SDL_BUTTON_RIGHT, 101, 201),
          Button(false, SDL_BUTTON_LEFT, 102, 202), Button(false, SDL_BUTTON_RIGHT, 103, 203)},
         {M(T::LButtonDown, plat::kMouseLeft, MakeLParam(100, 200)),
          M(T::RButtonDown, plat::kMouseLeft | plat::kMouseRight, MakeLParam(101, 201)),
          M(T::LButtonUp, plat::kMouseRight, MakeLParam(102, 202)), M(T::RButtonUp, 0, MakeLParam(103, 203))}},
        {"a double click is a second press", {Button(true, 1, 5, 5), Button(false, 1, 5, 5), Button(true, 1, 5, 5)},
         {M(T::LButtonDown, 1, MakeLParam(5, 5)), M(T::LButtonUp, 0, MakeLParam(5, 5)),
          M(T::LButtonDown, 1, MakeLParam(5, 5))}},
        {"moves in client pixels with the buttons held, past the left and top edges while captured",
         {Motion(7, 9), Button(true, SDL_BUTTON_LEFT, 7, 9), Motion(-4, -70000), Motion(70000, 5, 2)},
         {M(T::MouseMove, 0, MakeLParam(7, 9)), M(T::LButtonDown, plat::kMouseLeft, MakeLParam(7, 9)),
          M(T::MouseMove, plat::kMouseLeft, MakeLParam(-4, -32768))}},
        {"the middle button is not used", {Button(true, SDL_BUTTON_MIDDLE, 1, 1)}, {}},
        {"left of the client area gives a negative x", {Button(true, 1, -3, 7)},
         {M(T::LButtonDown, 1, MakeLParam(-3, 7))}},
        {"the wheel in notches of 120, away from the player positive",
         {Wheel(1, 1.0f, 10, 20), Wheel(-2, -2.0f, 10, 20), Wheel(1, 1.0f, 0, 0, true), Wheel(0, 0.5f, 0, 0)},
         {M(T::MouseWheel, WheelW(120), MakeLParam(10, 20)), M(T::MouseWheel, WheelW(-240), MakeLParam(10, 20)),
          M(T::MouseWheel, WheelW(-120), 0), M(T::MouseWheel, WheelW(60), 0)}},
        {"sideways scrolling is dropped", {Wheel(0, 0.0f, 0, 0, false, 1)}, {}},
        {"focus is activation, once per change",
         {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
          Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_LOST),
          Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {M(T::ActivateApp, 1), M(T::ActivateApp, 0), M(T::ActivateApp, 1)}},
        {"the pointer leaving, or a window coming over it, is a leave; its coming back is a move",
         {Window(SDL_WINDOWEVENT_LEAVE), Window(SDL_WINDOWEVENT_ENTER), Motion(5, 6)},
         {M(T::MouseLeave), M(T::MouseMove, 0, MakeLParam(5, 6))}},
        {"close button and quit request both ask to close",
         {Window(SDL_WINDOWEVENT_CLOSE), Plain(SDL_QUIT)}, {M(T::Close), M(T::Close)}},
        {"move, size, minimise, restore and expose",
         {Window(SDL_WINDOWEVENT_MOVED, 30, 40), Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768),
          Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_EXPOSED)},
         {M(T::Move, 0, MakeLParam(30, 40)), M(T::Size, plat::kSizeRestored, MakeLParam(1024, 768)),
          M(T::Size, plat::kSizeMinimized, 0), M(T::Size, plat::kSizeRestored, 0), M(T::Paint)}},
        {"events of another window are dropped",
         {Key(false, SDLK_a, KMOD_NONE, false, 2), Text("x", 2), Button(true, 1, 1, 1, 2),
          Window(SDL_WINDOWEVENT_CLOSE, 0, 0, 2)},
         {}},
    };
    for (const Case& c : cases) {
        // A translator per case keeps held buttons and focus from leaking into the next one. It
        // listens to window 1, so events built for window 2 vanish.
        plat::SdlMessageTranslator translator(1);
        EXPECT_EQ(TranslateAll(translator, c.events), c.expected) << c.name;
    }
}

TEST(SdlMessageTranslator, ModifiersAndLostFocusReachTheMouseFlags)
{
    plat::SdlMessageTranslator t(1);
    // SDL's button event has no modifier field, so the shift flag in the second message must come
    // from the key press translated before it.
    auto out = TranslateAll(t, {Key(true, SDLK_LSHIFT, KMOD_LSHIFT), Button(true, 1, 0, 0)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].wParam, plat::kMouseLeft | plat::kMouseShift);

    // The release happened elsewhere; after focus returns the button is not held any more.
    out = TranslateAll(t, {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
                           Button(true, SDL_BUTTON_RIGHT, 0, 0)});
    // One message for losing focus, one for regaining it and one for the press.
    ASSERT_EQ(out.size(), 3u);
    // Exactly the right button: losing focus has cleared both the left button and Shift, whose
    // releases this window never saw.
    EXPECT_EQ(out[2].wParam, plat::kMouseRight);
}

TEST(SdlMessageTranslator, DisplayChangeCarriesTheDesktopMode)
{
    plat::SdlMessageTranslator t(1);
    std::vector<WindowMessage> out;
    // Without a mode source the message is still sent, with a width of 0 in its low word.
    t.Translate(Plain(SDL_DISPLAYEVENT), out);
    t.SetDesktopModeSource([] { return plat::DesktopMode{1920, 1080, 32}; });
    t.Translate(Plain(SDL_DISPLAYEVENT), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, T::DisplayChange);
    EXPECT_EQ(plat::LowWord(out[0].lParam), 0);
    // wParam holds the colour depth, and lParam the width in the low word and the height in the
    // high word.
    EXPECT_EQ(out[1], M(T::DisplayChange, 32, MakeLParam(1920, 1080)));
    EXPECT_EQ(plat::LowWord(out[1].lParam), 1920);
    EXPECT_EQ(plat::HighWord(out[1].lParam), 1080);
}

TEST(WindowMessage, PackedHalvesReadBackSigned)
{
    // -5 is stored as 0xFFFB in the low word; read without its sign it would be 65531, which would
    // put a pointer left of the window far to the right.
    std::intptr_t l = MakeLParam(-5, 70);
    EXPECT_EQ(plat::SignedLowWord(l), -5);
    EXPECT_EQ(plat::SignedHighWord(l), 70);
    EXPECT_EQ(plat::SignedHighWord(static_cast<std::intptr_t>(WheelW(-120))), -120);
}

// The pump reads SDL's queue, which works without any video driver.
class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the event subsystem is started, and it is counted by SDL, so each start needs the
        // matching quit in TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Text events are switched on by hand because nothing here calls SDL_StartTextInput, which
        // would normally do it.
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
        // Events left over from an earlier test would otherwise appear in this one's sequence.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The procedure records each message before acting on it, so seen also holds the Close
        // that triggers the destruction.
        pump.SetWindowProc([this](const WindowMessage& m) -> std::intptr_t {
            seen.push_back(m);
            if (m.type == T::Close)
                pump.DestroyWindow();
            if (m.type == T::Destroy) {
                pump.DestroyWindow(); // a nested destroy does nothing
                pump.PostQuitMessage(0);
            }
            return 0;
        });
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Takes the event by value because SDL_PushEvent wants an address, and SDL copies the event
    // into its queue. A result of 1 means queued; 0 would mean filtered out.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    // The main loop's shape: dispatch until nothing waits or the quit message arrives.
    bool RunWaiting(int* exitCode = nullptr)
    {
        // Returns true when the queue ran dry and false when the quit message came. Other messages
        // go to the procedure, whereas Quit is consumed here and so never shows up in seen.
        WindowMessage m;
        while (pump.PeekMessage(m)) {
            if (m.type == T::Quit) {
                if (exitCode)
                    *exitCode = static_cast<int>(m.wParam);
                return false;
            }
            pump.DispatchMessage(m);
        }
        return true;
    }

    plat::MessagePump pump;
    std::vector<WindowMessage> seen;
    // Counts the calls of the callback given to AttachWindow, to show that a window is destroyed
    // once and not twice.
    int destroyed = 0;
};

TEST_F(MessagePumpTest, InputWaitsForTheWindowThenArrivesInOrder)
{
    Push(Button(true, SDL_BUTTON_LEFT, 3, 4));
    Push(Button(false, SDL_BUTTON_LEFT, 3, 4));
    Push(Text("\xF0\x9F\x98\x80"));
    EXPECT_TRUE(RunWaiting());
    EXPECT_TRUE(seen.empty()); // no window yet: the events stay queued

    // The id must be that of the queued events. The earlier run found no message but did not
    // discard the events, so they come out now, the one text event as two Char messages.
    pump.AttachWindow(1, [this] { ++destroyed; });
    EXPECT_TRUE(RunWaiting());
    std::vector<WindowMessage> expected{M(T::LButtonDown, 1, MakeLParam(3, 4)), M(T::LButtonUp, 0, MakeLParam(3, 4)),
                                        M(T::Char, 0xD83D), M(T::Char, 0xDE00)};
    EXPECT_EQ(seen, expected);
}

TEST_F(MessagePumpTest, CloseDestroysOnceAndEndsTheLoopWithTheQuitCode)
{
    pump.AttachWindow(1, [this] { ++destroyed; });
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    Push(Plain(SDL_QUIT));                    // often follows the close button
    Push(Button(true, SDL_BUTTON_LEFT, 1, 1)); // after the window is gone: never seen
    // Starts at -1 so that the 0 checked below can only have come from the quit message.
    int code = -1;
    EXPECT_FALSE(RunWaiting(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(destroyed, 1);
    // Only one Close appears although SDL_QUIT would give another: the window was destroyed while
    // the first was handled, and input still queued is dropped after that.
    std::vector<WindowMessage> expected{M(T::Close), M(T::Destroy)};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(pump.HasWindow());
    // With no window left, DestroyWindow reports false and the callback is not run again.
    EXPECT_FALSE(pump.DestroyWindow());
    WindowMessage m;
    EXPECT_FALSE(pump.PeekMessage(m)); // the quit message is delivered once
}

// The main loop's frames: each ends with its first button change, so the frame reads the
// pointer where the button changed; what follows waits, in order, keys and the quit included.
TEST_F(MessagePumpTest, AButtonChangeIsTheLastMessageOfItsFrame)
{
    pump.AttachWindow(1, nullptr);
    for (const SDL_Event& e : {Motion(1, 1), Button(true, SDL_BUTTON_LEFT, 2, 2), Motion(3, 3),
                               Key(false, SDLK_ESCAPE), Button(false, SDL_BUTTON_LEFT, 4, 4), Motion(5, 5),
                               Button(true, SDL_BUTTON_RIGHT, 6, 6), Button(false, SDL_BUTTON_RIGHT, 7, 7),
                               Motion(8, 8)})
        Push(e);
    // Posted before anything is read, yet expected after the last motion, because quit waits for
    // all queued input.
    pump.PostQuitMessage(4);
    // Button state carries across frames: the move at (3, 3) still has flag 1 because left went
    // down in the frame before. The fourth frame is a single message, as its first event is
    // already a button change, and the last frame ends by running dry rather than by a button.
    const std::vector<std::vector<WindowMessage>> frames{
        {M(T::MouseMove, 0, MakeLParam(1, 1)), M(T::LButtonDown, 1, MakeLParam(2, 2))},
        {M(T::MouseMove, 1, MakeLParam(3, 3)), M(T::KeyUp, 27, kUp), M(T::LButtonUp, 0, MakeLParam(4, 4))},
        {M(T::MouseMove, 0, MakeLParam(5, 5)), M(T::RButtonDown, 2, MakeLParam(6, 6))},
        {M(T::RButtonUp, 0, MakeLParam(7, 7))},
        {M(T::MouseMove, 0, MakeLParam(8, 8)), M(T::Quit, 4)},
    };
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE(frame);
        std::vector<WindowMessage> got;
        WindowMessage m;
        // After a button change PeekFrameMessage returns false even though more is waiting, which
        // ends this loop.
        while (pump.PeekFrameMessage(m))
            got.push_back(m);
        EXPECT_EQ(got, frames[frame]);
        // Five frames, so messages must remain after frames 0 to 3 and none after frame 4.
        EXPECT_EQ(pump.HasMessage(), frame + 1 < frames.size()) << "held for the next frame";
        // Lifts the hold set by the button change; without it the next round would get nothing.
        pump.NextFrame();
    }
}

// The loading screen answers the window while a frame builds the game, and that frame may be
// the one a click on Play began: what waits behind that click still reaches the window.
TEST_F(MessagePumpTest, PeekMessageTakesWhatWaitsBehindAFramesButtonChange)
{
    pump.AttachWindow(1, nullptr);
    Push(Button(false, SDL_BUTTON_LEFT, 2, 2));
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    WindowMessage m;
    ASSERT_TRUE(pump.PeekFrameMessage(m));
    EXPECT_EQ(m.type, T::LButtonUp);
    // The close request is queued but held back, because the button release ended this frame.
    EXPECT_FALSE(pump.PeekFrameMessage(m));
    // True because a held message counts as waiting, so the wait has no need to use up its
    // timeout.
    EXPECT_TRUE(pump.WaitMessage(1000)) << "a minimised frame does not wait for what is held";
    int code = -1;
    // RunWaiting reads with PeekMessage, which ignores the frame's hold, so Close gets through
    // without a call to NextFrame.
    EXPECT_FALSE(RunWaiting(&code));
    EXPECT_EQ(code, 0);
    // The button release is absent because the test took it directly with PeekFrameMessage and
    // never dispatched it.
    EXPECT_EQ(seen, (std::vector<WindowMessage>{M(T::Close), M(T::Destroy)}));
}

TEST_F(MessagePumpTest, PostedMessagesComeBeforeInputAndQuitComesLast)
{
    // Id 0 does not filter by window: the key event below is built for window 1 and still arrives.
    pump.AttachWindow(0, nullptr);
    Push(Key(false, SDLK_ESCAPE));
    // Quit is posted before the Paint message and still comes out last. Posting it only marks the
    // end, so posted messages and then input are delivered first.
    pump.PostQuitMessage(3);
    pump.PostMessage(M(T::Paint));
    std::vector<WindowMessage> got;
    WindowMessage m;
    while (pump.PeekMessage(m))
        got.push_back(m);
    std::vector<WindowMessage> expected{M(T::Paint), M(T::KeyUp, 27, kUp), M(T::Quit, 3)};
    EXPECT_EQ(got, expected);
}

} // namespace
