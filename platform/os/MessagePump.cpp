/*
 * Merges posted messages, translated SDL events and a quit flag into one stream. PeekMessage
 * serves them in that order and turns to SDL only when no posted message waits; the caller hands
 * the result to DispatchMessage, which calls the window procedure. AttachWindow opens the SDL side
 * and DestroyWindow closes it, both through hasWindow. PeekFrameMessage adds a cut after a mouse
 * button change, so the main loop must call NextFrame or the remaining messages stay held back.
 */
#include "platform/os/MessagePump.h"

#include "platform/os/Clock.h"
#include "platform/os/SdlMessageTranslator.h"

#include <SDL2/SDL.h>
#include <vector>

namespace plat {
namespace {

// A queue read from the front that reuses its storage, so the steady state allocates nothing.
class MessageQueue {
public:
    // Items before m_next are already handed out. After three pushes, pops move it from 0 to 3,
    // and the third one resets the queue while the vector keeps its capacity.
    MessageQueue() { m_items.reserve(64); }
    bool Empty() const { return m_next >= m_items.size(); }
    void Push(const WindowMessage& msg) { m_items.push_back(msg); }
    std::vector<WindowMessage>& Storage() { return m_items; }
    bool Holds(WindowMessageType type) const
    {
        for (std::size_t i = m_next; i < m_items.size(); ++i)
            if (m_items[i].type == type)
                return true;
        return false;
    }
    WindowMessage Pop()
    {
        // Copied before Clear, which would destroy the item.
        WindowMessage msg = m_items[m_next++];
        if (m_next >= m_items.size())
            Clear();
        return msg;
    }
    void Clear()
    {
        m_items.clear();
        m_next = 0;
    }

private:
    std::vector<WindowMessage> m_items;
    std::size_t m_next = 0;
};

DesktopMode CurrentDesktopMode(std::uint32_t windowId)
{
    DesktopMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return mode;
    // The first display stands in when no window id is set, the window is gone or SDL cannot tell
    // its display.
    int display = 0;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int index = SDL_GetWindowDisplayIndex(w);
        if (index >= 0)
            display = index;
    }
    SDL_DisplayMode dm{};
    if (SDL_GetDesktopDisplayMode(display, &dm) == 0) {
        mode.width = dm.w;
        mode.height = dm.h;
        mode.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(dm.format));
    }
    return mode;
}

} // namespace

struct MessagePump::Impl {
    WindowProc proc;
    SdlMessageTranslator translator;
    MessageQueue posted;
    MessageQueue input;
    std::function<void()> onDestroy;
    std::uint32_t windowId = 0;
    bool hasWindow = false;
    bool quitPosted = false;
    int exitCode = 0;
    // A button change was taken this frame: the rest waits for the next.
    bool frameInputEnded = false;

    // Translates SDL events until at least one message is waiting or SDL has no more.
    void Fill()
    {
        if (!hasWindow || !SDL_WasInit(SDL_INIT_EVENTS))
            return;
        SDL_Event e;
        // An event that yields no message keeps the loop going. Stopping at the first that does
        // leaves the rest in SDL's queue.
        while (input.Empty() && SDL_PollEvent(&e))
            translator.Translate(e, input.Storage());
    }
};

MessagePump::MessagePump() : m(std::make_unique<Impl>())
{
    // The id is read at each call, so a window attached later is followed without setting the
    // source again.
    m->translator.SetDesktopModeSource([this] { return CurrentDesktopMode(m->windowId); });
}

MessagePump::~MessagePump() = default;

void MessagePump::SetWindowProc(WindowProc proc)
{
    m->proc = std::move(proc);
}

void MessagePump::AttachWindow(std::uint32_t sdlWindowId, std::function<void()> onDestroy)
{
    m->windowId = sdlWindowId;
    m->translator.SetWindowId(sdlWindowId);
    m->onDestroy = std::move(onDestroy);
    m->hasWindow = true;
    // Typed characters arrive only while text input is on.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !SDL_IsTextInputActive())
        SDL_StartTextInput();
}

bool MessagePump::HasWindow() const
{
    return m->hasWindow;
}

bool MessagePump::PeekMessage(WindowMessage& out)
{
    if (!m->posted.Empty()) {
        out = m->posted.Pop();
        return true;
    }
    m->Fill();
    if (!m->input.Empty()) {
        out = m->input.Pop();
        return true;
    }
    // Reached only with both queues empty, so waiting messages are handled before the quit.
    // Clearing the flag delivers it once.
    if (m->quitPosted) {
        m->quitPosted = false;
        out = WindowMessage{WindowMessageType::Quit, static_cast<std::uintptr_t>(m->exitCode), 0};
        return true;
    }
    return false;
}

bool MessagePump::PeekFrameMessage(WindowMessage& out)
{
    // The flag is tested first, so a message held back is not taken from its queue and lost.
    if (m->frameInputEnded || !PeekMessage(out))
        return false;
    m->frameInputEnded = IsMouseButtonChange(out.type);
    return true;
}

void MessagePump::NextFrame()
{
    m->frameInputEnded = false;
}

bool MessagePump::HasMessage()
{
    m->Fill();
    return !m->posted.Empty() || !m->input.Empty() || m->quitPosted;
}

bool MessagePump::WaitMessage(std::uint32_t timeoutMs)
{
    // SDL knows nothing of these queues, and waiting on it first could sleep while a message is
    // ready.
    if (!m->posted.Empty() || !m->input.Empty() || m->quitPosted)
        return true;
    if (!m->hasWindow || !SDL_WasInit(SDL_INIT_EVENTS)) {
        SleepMs(timeoutMs);
        return false;
    }
    // A null event leaves the event in SDL's queue for PeekMessage.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs)) == 1;
}

bool MessagePump::QuitWaiting()
{
    // A close already translated has left SDL's queue, so the input queue must be searched as
    // well.
    if (m->quitPosted || m->input.Holds(WindowMessageType::Close))
        return true;
    if (!m->hasWindow || !SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    // Pumping gathers system events into SDL's queue, and SDL_HasEvent looks without removing.
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

std::intptr_t MessagePump::DispatchMessage(const WindowMessage& msg)
{
    return m->proc ? m->proc(msg) : 0;
}

void MessagePump::PostMessage(const WindowMessage& msg)
{
    // Quit becomes a flag instead of a queue entry, which keeps it behind other messages. Of two
    // quits posted before delivery, one is delivered, with the later exit code.
    if (msg.type == WindowMessageType::Quit)
        PostQuitMessage(static_cast<int>(msg.wParam));
    else
        m->posted.Push(msg);
}

void MessagePump::PostQuitMessage(int exitCode)
{
    m->quitPosted = true;
    m->exitCode = exitCode;
}

bool MessagePump::DestroyWindow()
{
    if (!m->hasWindow)
        return false;
    // Cleared first, so a destroy asked for while handling Destroy does nothing.
    m->hasWindow = false;
    // Posted messages are kept; only window input is dropped.
    m->input.Clear();
    DispatchMessage(WindowMessage{WindowMessageType::Destroy, 0, 0});
    // A moved-from std::function has an unspecified state, hence the explicit null. Holding the
    // hook in a local lets it run once, without the member.
    if (auto hook = std::move(m->onDestroy)) {
        m->onDestroy = nullptr;
        hook();
    }
    m->windowId = 0;
    return true;
}

} // namespace plat
