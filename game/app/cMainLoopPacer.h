#pragma once
#include "game/app/cFramePacer.h"

#include <cstdint>

namespace plat {
struct WindowMessage;
}
class cFramework;

// How the main loop waits between its idle passes: no more often than the main window's
// display refreshes (60 Hz where that is unknown), and no sooner than the streaming mode's
// frame limit allows. While the window is minimised a pass waits for the next message instead,
// at most kMinimizedWaitMs, so the game's timers still advance in small steps.
class cMainLoopPacer {
public:
    static constexpr uint32_t kMinimizedWaitMs = 100;

    // Every message the loop takes: minimising and restoring, and a move or a display change
    // that may change the refresh rate.
    void OnMessage(const plat::WindowMessage& msg);
    // Before a frame: sleeps until it is due; while a message waits, only for the frame limit.
    void BeforeFrame();
    // After a frame: holds the next one back while the frame limit still runs.
    void AfterFrame(const cFramework& framework);

    bool IsMinimized() const { return m_minimized; }
    const cFramePacer& Pacer() const { return m_pacer; }

private:
    cFramePacer m_pacer;
    bool m_refreshRateKnown = false;
    bool m_minimized = false;
};
