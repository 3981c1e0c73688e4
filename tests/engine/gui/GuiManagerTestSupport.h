#pragma once
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "GuiTestSupport.h"
#include "platform/os/Clock.h"
#include "support/ErrorLogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace guimgr {

// One dispatched event as a listener saw it.
struct sSeen {
    int id;
    void* data;
    int param;
    bool operator==(const sSeen&) const = default;
};

inline std::vector<sSeen>& Events()
{
    static std::vector<sSeen> events;
    return events;
}

// What the test wants to happen inside a handler (run after the event is recorded).
inline std::function<void(int, void*, int)>& OnEvent()
{
    static std::function<void(int, void*, int)> handler;
    return handler;
}

// Everything that happened, in order, as short strings ("A:update", "event:1001").
inline std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

inline void Listener(int id, void* data, int param)
{
    Events().push_back({id, data, param});
    Trace().push_back("event:" + std::to_string(id));
    if (OnEvent())
        OnEvent()(id, data, param);
}

inline std::vector<int> EventIds()
{
    std::vector<int> ids;
    for (const sSeen& e : Events())
        ids.push_back(e.id);
    return ids;
}

inline int CountEvents(int id)
{
    int n = 0;
    for (const sSeen& e : Events())
        n += e.id == id;
    return n;
}

// A component that tells the trace when it updates, draws and dies.
class Probe : public iGUIComponent {
public:
    explicit Probe(std::string name)
        : m_name(std::move(name))
    {
    }
    ~Probe() override { Trace().push_back(m_name + ":deleted"); }
    void Update() override { Trace().push_back(m_name + ":update"); }
    void Render() override { Trace().push_back(m_name + ":render"); }

private:
    std::string m_name;
};

// A probe covering (left, top) .. (left + w, top - h) that posts clickId on release.
inline Probe* AddProbe(cGUIMenu* group, const std::string& name, int clickId = -1, Vec2 topLeft = {-0.5f, 0.5f},
                       Vec2 size = {1.0f, 1.0f})
{
    Probe* p = new Probe(name);
    p->SetPosition(topLeft);
    p->SetSize(size);
    p->SetClickEvent(clickId);
    group->AddComponent(p);
    return p;
}

inline bool Contains(const std::vector<std::string>& trace, const std::string& what)
{
    for (const std::string& s : trace)
        if (s == what)
            return true;
    return false;
}

inline void UnfreezeAllTimers()
{
    cTimer::SetChannelFrozen(false, INT_MIN, INT_MAX, 0);
    cTimer::SetChannelFrozen(false, INT_MIN, INT_MAX, 1);
}

// A fresh GUI manager, event queue and tag filter on a fake clock, with a listener that
// records every event. Tests that need the graphics device set up a GuiScope before the
// manager is first used.
class GuiManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override
    {
        Clean();
        resourceManager::DestroyInstance();
    }

    void Clean()
    {
        cGUIManager::Reset();
        cGUIManager::SetSceneGroupTest(nullptr);
        UnfreezeAllTimers();
        ClearGUIInputTagFilter();
        cEventQueue::Instance().Reset();
        cEventQueue::Instance().AddListener(&Listener);
        Events().clear();
        Trace().clear();
        OnEvent() = nullptr;
    }

    cGUIManager& Gui() { return *cGUIManager::Instance(); }

    // One logic update after seconds on the clock.
    void Step(double seconds)
    {
        m_clock.Advance(seconds);
        Gui().Update();
        cEventQueue::Instance().ClearFrameLog();
    }

    plat::FakeClock m_clock;
    ErrorLogCapture m_log;
};

// As GuiManagerTest, with the graphics device (over a recording adapter) that rotations,
// the camera and textures need. The manager goes before the device does.
class GuiManagerGfxTest : public GuiManagerTest {
protected:
    void SetUp() override
    {
        m_scope = std::make_unique<GuiScope>();
        GuiManagerTest::SetUp();
    }
    void TearDown() override
    {
        Clean();
        m_scope.reset();
        GuiManagerTest::TearDown();
    }

    std::unique_ptr<GuiScope> m_scope;
};

} // namespace guimgr
