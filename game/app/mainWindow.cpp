/*
 * Owns the game's window and message pump, and turns window messages into queued events or direct
 * calls on the framework and the graphics device. RegisterWindowClass gives the pump WndProc, and
 * CreateMainWindow attaches the window to that pump. Mouse buttons pass through the framework's
 * press filter before they become events. Closing goes through DestroyMainWindow, while the window
 * object itself stays until ReleaseMainWindow.
 */
#include "game/app/mainWindow.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "game/app/appGlobals.h"
#include "game/app/cFramework.h"
#include "game/app/windowPlacement.h"
#include "game/state/cGameSettings.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessagePump.h"
#include "platform/os/Mouse.h"
#include "platform/os/TextConv.h"

#include <string>

// Set by ActivateApp; DisplayChange reads it to decide whether the new screen size is the
// desktop's own.
int g_appActive = 0;
// The button flags are 1 from a press the game took until the release it took, which lets WndProc
// tell a first press from a repeated one.
std::uint8_t g_leftButtonDown = 0;
std::uint8_t g_rightButtonDown = 0;

namespace {
constexpr int kExitCommand = 105;

std::unique_ptr<plat::GameWindow>& WindowHolder()
{
    static std::unique_ptr<plat::GameWindow> window;
    return window;
}

void Post(int eventId, int param = -1)
{
    cEventQueue::Instance().Post(eventId, nullptr, param);
}

void PostOnce(int eventId)
{
    cEventQueue::Instance().PostUnique(eventId, nullptr, -1);
}

// Does nothing while there is no framework, so mouse messages may arrive before it is made or
// after it has gone.
void SetPointerOver(bool over)
{
    if (cFramework* framework = cFramework::Existing())
        framework->SetPointerOver(over);
}

// The game reads the pointer in desktop pixels and takes the client area's corner off again.
// Every mouse message but a leave says the pointer is over the window.
void TrackPointer(std::intptr_t lParam)
{
    SetPointerOver(true);
    // The words are signed because a client position can be negative, left of or above the client
    // area: a low word of 0xFFFF is -1, not 65535. With the client corner at (100, 50), a message
    // at (20, 10) is stored as (120, 60).
    const sScreenRect& client = cScreenGeometry::Get().clientArea;
    plat::TrackCursorScreenPos(
        {client.left + plat::SignedLowWord(lParam), client.top + plat::SignedHighWord(lParam)});
}

// Whether the game takes this press, or this release (cFramework::TakesPress).
bool TakesPress(cWithheldPresses::Button button)
{
    // Without a framework nothing can withhold the press, so it counts as taken; TakesRelease
    // follows the same rule, which keeps the two in step.
    cFramework* framework = cFramework::Existing();
    return !framework || framework->TakesPress(button);
}

bool TakesRelease(cWithheldPresses::Button button)
{
    cFramework* framework = cFramework::Existing();
    return !framework || framework->TakesRelease(button);
}

void DestroyMainWindow()
{
    // When there is a window, the quit is left to the Destroy case of WndProc.
    plat::MessagePump& pump = GetMessagePump();
    if (!pump.DestroyWindow())
        pump.PostQuitMessage(0); // no window to destroy: end the loop all the same
}
} // namespace

plat::MessagePump& GetMessagePump()
{
    static plat::MessagePump pump;
    return pump;
}

plat::GameWindow* GetMainWindow()
{
    return WindowHolder().get();
}

void ReleaseMainWindow()
{
    WindowHolder().reset();
}

void RegisterWindowClass()
{
    GetMessagePump().SetWindowProc(&WndProc);
}

bool CreateMainWindow(bool show)
{
    cGameSettings& live = cGameSettings::Live();
    const plat::Vec2 client = cDirect3D9Graphics::Instance().GetWindowClientSize();
    // The saved position goes through PlaceWindow together with the desktop bounds, and the result
    // is written back, so the live settings hold the position the window is really created at.
    const sWindowPosition at = PlaceWindow(live.wndPosX, live.wndPosY, static_cast<int>(client.x),
                                           static_cast<int>(client.y), plat::GameWindow::DesktopBounds());
    live.wndPosX = at.x;
    live.wndPosY = at.y;

    std::string error;
    std::unique_ptr<plat::GameWindow> window =
        plat::GameWindow::Create(g_windowTitle, live.wndPosX, live.wndPosY, static_cast<int>(client.x),
                                 static_cast<int>(client.y), &error);
    if (!window) {
        GetLogger().LogText("Window creation failed", error.c_str());
        return false;
    }
    // The window lives until the framework has let go of the device at shut-down.
    GetMessagePump().AttachWindow(window->Id(), [] {});
    // The window's id has to be read before this move, which leaves the local pointer null.
    WindowHolder() = std::move(window);
    if (show)
        WindowHolder()->Show();
    return true;
}

std::intptr_t WndProc(const plat::WindowMessage& msg)
{
    using plat::WindowMessageType;
    switch (msg.type) {
    case WindowMessageType::MouseMove:
        TrackPointer(msg.lParam);
        return 0;
    case WindowMessageType::MouseLeave:
        SetPointerOver(false);
        return 0;
    case WindowMessageType::LButtonDown:
        // The pointer is tracked before the press is filtered, so its position stays current even
        // when the press is withheld.
        TrackPointer(msg.lParam);
        if (!TakesPress(cWithheldPresses::kLeft))
            return 0;
        // The down event marks only the change from up to down, while the held event goes out for
        // every press message taken. A second press message without a release between posts held
        // alone.
        if (!g_leftButtonDown)
            PostOnce(EVT_MOUSE_LEFT_DOWN);
        g_leftButtonDown = 1;
        PostOnce(EVT_MOUSE_LEFT_HELD);
        return 0;
    case WindowMessageType::LButtonUp:
        TrackPointer(msg.lParam);
        // A withheld release returns before the flag and the up event, so the game sees no release
        // for a press it was never given.
        if (!TakesRelease(cWithheldPresses::kLeft))
            return 0;
        g_leftButtonDown = 0;
        PostOnce(EVT_MOUSE_LEFT_UP);
        return 0;
    case WindowMessageType::RButtonDown:
        TrackPointer(msg.lParam);
        if (!TakesPress(cWithheldPresses::kRight))
            return 0;
        if (!g_rightButtonDown)
            PostOnce(EVT_MOUSE_RIGHT_DOWN);
        g_rightButtonDown = 1;
        PostOnce(EVT_MOUSE_RIGHT_HELD);
        return 0;
    case WindowMessageType::RButtonUp:
        TrackPointer(msg.lParam);
        if (!TakesRelease(cWithheldPresses::kRight))
            return 0;
        g_rightButtonDown = 0;
        PostOnce(EVT_MOUSE_RIGHT_UP);
        return 0;
    case WindowMessageType::MouseWheel:
        PostOnce(EVT_MOUSE_WHEEL);
        return 0;
    case WindowMessageType::Char:
        // Keys are posted the other way round from the other events: the event id is the character
        // or key code, and the parameter says whether it is a typed character or a key release.
        // Typing "A" posts id 65 with EVT_KEY_CHAR.
        Post(static_cast<int>(msg.wParam & 0xFFFF), EVT_KEY_CHAR);
        return 0;
    case WindowMessageType::KeyUp:
    case WindowMessageType::SysKeyUp:
        Post(static_cast<int>(msg.wParam & 0xFFFF), EVT_KEY_UP);
        return 0;
    case WindowMessageType::SysKeyDown:
        // The Alt bit is tested because F10 also arrives as a system key without Alt held.
        if (msg.lParam & plat::kKeyAltDown) {
            if (msg.wParam == static_cast<std::uintptr_t>(plat::vk::Return)) {
                if (cFramework* framework = cFramework::Instance())
                    framework->RequestDisplayModeToggle();
            } else if (msg.wParam == static_cast<std::uintptr_t>(plat::vk::F4)) {
                DestroyMainWindow();
            }
        }
        return 0;
    case WindowMessageType::SysCommand:
        return 0;
    case WindowMessageType::Command:
        if (plat::LowWord(static_cast<std::intptr_t>(msg.wParam)) == kExitCommand)
            DestroyMainWindow();
        return 0;
    case WindowMessageType::ActivateApp: {
        const bool active = msg.wParam == 1;
        if (cFramework* framework = cFramework::Instance()) {
            framework->SetActive(active);
            framework->RequestRepaint();
        }
        g_appActive = msg.wParam != 0 ? 1 : 0;
        Post(msg.wParam != 0 ? EVT_APP_ACTIVATED : EVT_APP_DEACTIVATED);
        return 0;
    }
    case WindowMessageType::Moving:
        Post(EVT_WINDOW_MOVE_BEGIN);
        return 0;
    case WindowMessageType::ExitSizeMove:
        Post(EVT_WINDOW_MOVE_END);
        return 0;
    case WindowMessageType::Move:
        if (cFramework* framework = cFramework::Instance())
            framework->OnWindowMoved();
        return 0;
    case WindowMessageType::DisplayChange: {
        // The ignore mark is read into a local first, because it is cleared below and the desktop
        // size still depends on it. A missing framework counts as not ignoring.
        cFramework* framework = cFramework::Instance();
        const bool ignoring = framework && framework->IsIgnoringDisplayChange();
        const bool takeDesktopSize = !ignoring && g_appActive == 0;
        if (cDirect3D9Graphics::Exists() && cDirect3D9Graphics::Instance().IsReady()) {
            // Only a windowed device is reset here, and not for a change marked to be ignored. The
            // mark is used up once the device is ready; until then it stays set.
            if (!cDirect3D9Graphics::Instance().IsFullscreen() && !ignoring && framework)
                framework->RequestDeviceReset();
            if (framework)
                framework->SetIgnoreDisplayChange(false);
        }
        if (framework)
            framework->RequestRepaint();
        // The size is taken only if the game was inactive and the change was not marked. The low
        // word is the width and the high word the height, so 1920 by 1080 arrives packed in one
        // lParam.
        if (takeDesktopSize && cDirect3D9Graphics::Exists())
            cDirect3D9Graphics::Instance().SetDesktopSize(plat::LowWord(msg.lParam), plat::HighWord(msg.lParam));
        return 0;
    }
    case WindowMessageType::Paint:
    case WindowMessageType::Size:
        // The window's pixels were lost or rescaled: the next frame is presented even when
        // nothing in it changed.
        if (cFramework* framework = cFramework::Instance())
            framework->RequestRepaint();
        return 0;
    case WindowMessageType::Close:
        // Posted before the window is destroyed, so the save event is already queued when the quit
        // is asked for.
        Post(EVT_SAVE_PROFILE);
        DestroyMainWindow();
        return 0;
    case WindowMessageType::Destroy:
        GetMessagePump().PostQuitMessage(0);
        return 0;
    default:
        return 0;
    }
}
