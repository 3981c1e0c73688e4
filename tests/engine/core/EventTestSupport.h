#pragma once
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/cFrameUpdateList.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/cLogger.h"
#include "platform/os/Clock.h"
#include "support/TempDir.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What listeners and cartridges saw, as short strings ("A:5" = listener A heard event 5).
inline std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

inline void See(const std::string& what)
{
    Seen().push_back(what);
}

// The framework's listener in small: hand every event to the cartridges.
inline void BroadcastToCartridges(int eventId, void* data, int param)
{
    cCartridgeManager::Instance().Broadcast(eventId, data, param);
}

inline void UnfreezeAllTimers()
{
    cTimer::SetChannelFrozen(false, INT_MIN, INT_MAX, 0);
    cTimer::SetChannelFrozen(false, INT_MIN, INT_MAX, 1);
}

// A clean queue, cartridge list and timer table state on a fake clock, and one logic update
// in the order the frame runs it: cartridges, the per-frame list (the queue), event timers,
// then the frame's event list is cleared.
class EventFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Error reports of the test go to a log of its own, every one of them.
        const std::string path = LogPath();
        GetLogger().WriteEveryLine();
        GetLogger().SetPath(std::wstring(path.begin(), path.end()).c_str());
        Clean();
    }
    void TearDown() override { Clean(); }

    void Clean()
    {
        UnfreezeAllTimers();
        cCartridgeManager::Instance().Shutdown();
        cEventQueue::Instance().Reset();
        Seen().clear();
        m_frame = 0;
    }

    void LogicUpdate()
    {
        ++m_frame;
        cCartridgeManager::Instance().Update();
        cFrameUpdateList::Instance().UpdateAll();
        cEventTimer::UpdateAll();
        cEventQueue::Instance().ClearFrameLog();
    }

    // One logic update 1/60 s after the last.
    void Frame()
    {
        m_clock.Advance(1.0 / 60.0);
        LogicUpdate();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    std::string LogPath() const { return m_dir / "log.txt"; }
    std::string ReadLog() const { return TempDir::Read(LogPath()); }

    cEventQueue& Queue() { return cEventQueue::Instance(); }
    cCartridgeManager& Manager() { return cCartridgeManager::Instance(); }

    TempDir m_dir;
    plat::FakeClock m_clock;
    int m_frame = 0;
};
