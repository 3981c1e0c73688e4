#pragma once
#include "platform/os/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <memory>

// The game's message queue: the window's SDL events, translated into window messages, plus the
// messages the game posts itself (the quit message). The main loop peeks and dispatches as it
// would on Windows; dispatching calls the window procedure.
namespace plat {

class MessagePump {
public:
    using WindowProc = std::function<std::intptr_t(const WindowMessage&)>;

    MessagePump();
    ~MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    void SetWindowProc(WindowProc proc);

    // From now on SDL input of this window (its SDL window id, 0 = any) becomes messages.
    // onDestroy runs when the window is destroyed, after the procedure has seen Destroy;
    // it is where the owner frees the window itself. Before a window is attached, SDL
    // events wait in SDL's queue.
    void AttachWindow(std::uint32_t sdlWindowId, std::function<void()> onDestroy);
    bool HasWindow() const;

    // Takes the next message, if one is waiting: posted messages first, then input, then
    // the quit message once posted. False when nothing is waiting.
    bool PeekMessage(WindowMessage& out);
    // As PeekMessage, for the main loop: a mouse button change (either button going down or
    // up) is the last message of its frame, and after it the answer is false until NextFrame.
    // The window procedure records the pointer from every mouse message and the frame reads it
    // there, so the frame handles the change where the button changed, not where a later move
    // took the pointer; each change also gets a frame of its own.
    bool PeekFrameMessage(WindowMessage& out);
    // The frame has run: PeekFrameMessage takes the messages held back for the next one.
    void NextFrame();
    // Whether a message is waiting, held back for the next frame or not.
    bool HasMessage();
    // Sleeps until a message is waiting or the time is up; true when one is waiting. Without
    // a window it only sleeps (plat::SleepMs).
    bool WaitMessage(std::uint32_t timeoutMs);
    // Whether the game is asked to end (the quit message posted, the window's close or a
    // signal waiting), taking and handing on nothing: for a long piece of work on the thread
    // that owns the window, which stops there. Without a window only a posted quit counts.
    bool QuitWaiting();
    // Hands the message to the window procedure and returns its answer (0 without one).
    std::intptr_t DispatchMessage(const WindowMessage& msg);

    void PostMessage(const WindowMessage& msg);
    void PostQuitMessage(int exitCode);

    // Sends Destroy to the procedure (at once, nested in this call), runs the owner's
    // onDestroy and drops every input message still waiting for the window. Calls while
    // the window is gone or being destroyed do nothing and answer false.
    bool DestroyWindow();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace plat
