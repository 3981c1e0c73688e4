/*
 * Routes a message to an installed sink, or else to standard error and then to a box on screen. A
 * sink takes the request whole, so nothing is printed or shown while one is set. SDL's own box is
 * tried first and the drawn one follows if SDL reports failure.
 */
#include "platform/os/MessageBox.h"

#include "platform/os/DisplayCheck.h"
#include "platform/os/DrawnMessageBox.h"
#include "platform/os/GameWindow.h"
#include "platform/os/TextConv.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

std::function<void(const MessageBoxRequest&)>& Sink()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::function<void(const MessageBoxRequest&)> sink;
    return sink;
}

// A box would block forever (or fail) where nobody can see it.
bool HasDisplay()
{
    // SDL names no current driver until video is initialised, so the driver asked for in the
    // environment is checked too.
    if (IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver()) || IsHeadlessVideoDriver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

void ToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace

void ShowMessageBox(const GameWindow* owner, std::wstring_view text, std::wstring_view caption,
                    MessageBoxIcon icon)
{
    if (Sink()) {
        Sink()(MessageBoxRequest{std::wstring(caption), std::wstring(text), icon, owner != nullptr});
        return;
    }
    std::string captionUtf8 = WideToUtf8(caption);
    std::string textUtf8 = WideToUtf8(text);
    // Also for a start from a terminal: a box may open behind other windows.
    ToStandardError(captionUtf8, textUtf8);
    if (!HasDisplay())
        return;
    Uint32 flags = icon == MessageBoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                   : icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                     : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* parent = owner ? static_cast<SDL_Window*>(owner->NativeHandle()) : nullptr;
    if (SDL_ShowSimpleMessageBox(flags, captionUtf8.c_str(), textUtf8.c_str(), parent) != 0)
        DrawnMessageBox::Show(caption, text, parent);
}

void SetMessageBoxSink(std::function<void(const MessageBoxRequest&)> fn)
{
    Sink() = std::move(fn);
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // The sink holds this pointer, so the recorder must stay at its address until the destructor
    // removes it.
    SetMessageBoxSink([this](const MessageBoxRequest& box) { m_boxes.push_back(box); });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxSink(nullptr);
}

} // namespace plat
