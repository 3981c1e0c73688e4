#pragma once
#include "platform/os/WindowMessage.h"

#include <cstdint>
#include <memory>

namespace plat {
class GameWindow;
class MessagePump;
} // namespace plat

// The game's one window and the procedure that turns its messages into events.
extern int g_appActive;
extern std::uint8_t g_leftButtonDown;
extern std::uint8_t g_rightButtonDown;

// The message queue of the window (made on first use).
plat::MessagePump& GetMessagePump();
// The main window; null until CreateMainWindow succeeded.
plat::GameWindow* GetMainWindow();
// Frees the window (after the framework, which draws into it, has gone).
void ReleaseMainWindow();

// Hands WndProc to the message queue.
void RegisterWindowClass();
// Window at the live settings' position with the device's client size; false on failure.
bool CreateMainWindow(bool show);
std::intptr_t WndProc(const plat::WindowMessage& msg);
