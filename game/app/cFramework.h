#pragma once
#include "Engine/dev/core/cTimer.h"
#include "game/app/cFrameSigning.h"
#include "game/app/cResumeClick.h"
#include "game/app/cSaveNoticeLine.h"
#include "game/app/cWithheldPresses.h"
#include "game/framework/lua/cLuaInstructionBudget.h"
#include "game/screens/cCustomMouseCartridge.h"
#include "game/screens/cIRCartridge.h"
#include "game/screens/cMainMenuCartridge.h"
#include "game/screens/cSplashScreenCartridge.h"

#include <optional>

class cDirect3D9Graphics;
namespace plat {
class GameWindow;
class GfxDevice;
class MessagePump;
struct WindowMessage;
} // namespace plat

// The game's one framework object: owns the shell cartridges, listens to the event queue, runs
// one frame per idle pass of the main loop (device loss, frame-time gate, logic update, render,
// present), pauses on deactivation or a window drag, saves the settings and drives the shell
// sequence from the splash screens to the main menu.
class cFramework {
public:
    // Window groups the framework knows by id.
    static constexpr int kCursorGroup = 103184;
    static constexpr int kPauseOverlayGroup = 103183;
    static constexpr int kCurtainGroup = 103173;
    static constexpr int kLoadingGroup = 103179;
    static constexpr int kCursorCartridge = 102098;
    static constexpr int kMainMenuCartridge = 102099;
    static constexpr int kLoadingCartridge = 102103;
    static constexpr int kSplashCartridge = 107425;
    // More failed presents in a row than this count as a lost device.
    static constexpr int kMaxPresentFailures = 5;
    // Logic updates after a resume by click in which the mouse is not dispatched.
    static constexpr int kResumeMouseDelay = 4;

    // Made on first use; null once Destroy has begun.
    static cFramework* Instance();
    // The framework when one has been made and is not being destroyed; never makes one.
    static cFramework* Existing();
    static void Destroy();
    static bool IsDestroyed();
    // Destroy, then allow a fresh framework to be made. Tests start from here.
    static void Reset();

    // The game clock: group 0, so it stands still while the game is paused; advanced once per
    // logic update before the cartridges' Update.
    static cTimer& GameClock();
    // Seconds between the last two logic updates (the frame timer's last step).
    static float GetFrameDelta();

    // Graphics device, sound engine, queue listener, then the shell. Throws cException when the
    // graphics device cannot be set up.
    int Init(plat::GameWindow* window, bool windowed);
    void StartShell();
    // The main loop hands the window procedure a message of the coming frame: the scripts it
    // runs share that frame's script time with the frame's own.
    void DispatchFrameMessage(plat::MessagePump& pump, const plat::WindowMessage& msg);
    void Frame();
    void Update();
    void OnEvent(int eventId, void* data, int param);
    void OnQueueEvent(int eventId, void* data, int param);
    void DispatchMouse();
    void RenderGroups();
    void StoreSettings();
    void SaveSettings();

    bool IsQuitRequested() const { return m_quit; }
    void RequestDisplayModeToggle() { m_displayToggleRequest = true; }
    void RequestDeviceReset() { m_resetRequest = true; }
    // A scripted run draws only the frames it looks at; the logic runs in every frame alike.
    void SetFrameDrawing(bool draw) { m_drawFrames = draw; }
    bool IsFrameDrawing() const { return m_drawFrames; }
    // A frame that would draw exactly the picture the window already shows is neither drawn
    // nor presented (on by default); the logic runs all the same.
    void SetUnchangedFramesSkipped(bool skip) { m_skipUnchanged = skip; }
    bool AreUnchangedFramesSkipped() const { return m_skipUnchanged; }
    // Frames left out so far because nothing in them had changed.
    long GetUnchangedFrameCount() const { return m_unchangedFrames; }
    // Frames run once without their pixels, for their signature, before being drawn or left out.
    long GetSignedFirstCount() const { return m_signedFirst; }
    // The window lost its picture (exposed, resized, restored): the next frame is presented.
    void RequestRepaint() { m_repaint = true; }
    void OnWindowMoved();

    // Written by the window procedure.
    void SetActive(bool active) { m_active = active; }
    // Whether the pointer is over the window (false from a leave until the next move). While it is
    // not, nothing shows as hovered: the game's last pointer position is not where a press would go.
    void SetPointerOver(bool over) { m_pointerOver = over; }
    bool IsPointerOver() const { return m_pointerOver; }
    bool IsActive() const { return m_active; }
    bool IsIgnoringDisplayChange() const { return m_ignoreDisplayChange; }
    void SetIgnoreDisplayChange(bool ignore) { m_ignoreDisplayChange = ignore; }

    // Asked by the window procedure at every change of a mouse button. The loading screen shows
    // nothing to press: a press made while it shows, and the release that ends it, are withheld.
    bool TakesPress(cWithheldPresses::Button button)
    {
        if (button == cWithheldPresses::kLeft)
            m_resumeClick.OnPress(m_paused);
        return m_withheldPresses.TakeDown(button, !m_loadingScreen.IsActive());
    }
    // A withheld click still ends what only a click ends: the pause, which holds the loading
    // screen's timer and so would keep the presses withheld for good.
    bool TakesRelease(cWithheldPresses::Button button);

    bool IsPaused() const { return m_paused; }
    bool IsMovePaused() const { return m_movePaused; }
    bool IsDeviceLost() const { return m_deviceLost; }
    int GetPresentFailures() const { return m_presentFailures; }
    int GetResumeCountdown() const { return m_resumeCountdown; }
    float GetFrameInterval() const { return m_frameTime; }
    const cTimer& GetFrameTimer() const { return m_frameTimer; }

    cFramework(const cFramework&) = delete;
    cFramework& operator=(const cFramework&) = delete;

private:
    cFramework();
    ~cFramework();
    // False when the frame must end at once (too many failed presents).
    bool Render();
    // The device calls of a frame from its first clear to the copy onto the back buffer, with
    // the queued records drawn in between; without draw, only for the frame's signature (the
    // queue is kept, nothing is reported and no transition is captured).
    void DrawFrame(plat::GfxDevice& device, cDirect3D9Graphics* graphics, bool draw);
    // Every shown group, then the pause overlay and the cursor, queue their records.
    void QueueGroups();
    // Draws the queued records, and empties the queue unless it is kept for a second pass.
    void DrawQueued(bool keepQueue);
    void ClearQueued();
    void CompletePause();
    // The player's click ends a pause by a lost focus; the mouse rests a few updates after it.
    // Only a click begun in the pause does (cResumeClick).
    void EndPauseByClick();
    // Music, game timers and videos stop (EVT_GAME_PAUSED) or go on (EVT_GAME_RESUMED).
    void FreezeWorld();
    void ThawWorld(bool resyncTimers);
    void ApplyVolumes();

    // Members in this order: destroyed last to first after the engine singletons are gone.
    cCustomMouseCartridge m_cursor;
    cSplashScreenCartridge m_splash;
    cMainMenuCartridge m_mainMenu;
    cIRCartridge m_loadingScreen;

    bool m_displayToggleRequest = false;
    bool m_resetRequest = false;
    int m_presentFailures = 0;
    bool m_captureTransition = false;
    bool m_sleepNotified = false;
    bool m_movePaused = false;
    int m_resumeCountdown = 0;
    bool m_paused = false;
    bool m_quit = false;
    bool m_deviceLost = false;
    float m_frameTime = 0.0f;
    cTimer m_frameTimer{1};
    bool m_deferredPause = false;
    bool m_inUpdate = false;
    bool m_active = true;
    bool m_pointerOver = true;
    bool m_ignoreDisplayChange = false;
    bool m_drawFrames = true;
    bool m_skipUnchanged = true;
    bool m_repaint = false;
    long m_unchangedFrames = 0;
    long m_signedFirst = 0;
    cFrameSigning m_signing;
    // The coming frame's script time, begun by its first message; Frame ends it.
    std::optional<cLuaInstructionBudget::cFrameScope> m_messagesScriptTime;
    cWithheldPresses m_withheldPresses;
    cResumeClick m_resumeClick;
    cSaveNoticeLine m_saveNotice;
};

// The listener the framework adds to the event queue.
void FrameworkEventListener(int eventId, void* data, int param);
