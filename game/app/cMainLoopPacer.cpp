#include "game/app/cMainLoopPacer.h"

#include "game/app/cFramework.h"
#include "game/app/mainWindow.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessagePump.h"

void cMainLoopPacer::OnMessage(const plat::WindowMessage& msg)
{
    switch (msg.type) {
    case plat::WindowMessageType::Size:
        m_minimized = msg.wParam == plat::kSizeMinimized;
        break;
    case plat::WindowMessageType::Move:
    case plat::WindowMessageType::DisplayChange:
        m_refreshRateKnown = false;
        break;
    default:
        break;
    }
}

void cMainLoopPacer::BeforeFrame()
{
    if (m_minimized) {
        GetMessagePump().WaitMessage(kMinimizedWaitMs);
        m_pacer.Restart();
        return;
    }
    if (!m_refreshRateKnown) {
        const plat::GameWindow* window = GetMainWindow();
        m_pacer.SetRefreshRate(window ? window->GetRefreshRate() : 0);
        m_refreshRateKnown = true;
    }
    // Input held back behind a button change is not kept waiting for the display as well; the
    // frame limit still holds, or the frame would pass without handling what it took.
    m_pacer.BeginPass(GetMessagePump().HasMessage());
}

void cMainLoopPacer::AfterFrame(const cFramework& framework)
{
    // The frame timer has counted since the last render; elapsed is 0 right after one.
    const float limit = framework.GetFrameInterval();
    if (limit > 0.0f)
        m_pacer.HoldNextPass(static_cast<double>(limit - framework.GetFrameTimer().GetElapsed()));
}
