// A frame takes the window's messages up to its first button change, so a click counts where
// the button changed and not where a move right after it took the pointer: the pump, the
// window procedure and the framework's frame together, as the main loop runs them.
#include "game/app/cFramework.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/app/mainWindow.h"
#include "game/framework/lua/cLuaHost.h"
#include "platform/os/Clock.h"
#include "platform/os/MessagePump.h"
#include "support/GameStateReset.h"
#include "support/RecordingDeviceScope.h"
#include "support/ScopedLuaLimits.h"

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kGroup = 5100;
// What the two targets post: left press and click, right press and click.
constexpr int kPress = 990200;
constexpr int kClick = 990201;
constexpr int kRightPress = 990202;
constexpr int kRightClick = 990203;

struct sPixel {
    int x;
    int y;
};
// The centres of the two targets, in the window's client area, and a spot beside both.
constexpr sPixel kA{200, 200};
constexpr sPixel kB{700, 200};
constexpr sPixel kAside{450, 600};

using Posted = std::pair<int, const void*>;

std::vector<Posted>& Recorded()
{
    static std::vector<Posted> posted;
    return posted;
}

void Record(int eventId, void* data, int)
{
    if (eventId >= kPress && eventId <= kRightClick)
        Recorded().emplace_back(eventId, data);
}

using plat::WindowMessage;
using T = plat::WindowMessageType;

// The messages the window posts, at a pixel of its client area.
WindowMessage Motion(sPixel at)
{
    return WindowMessage{T::MouseMove, 0, plat::MakeLParam(at.x, at.y)};
}

WindowMessage Button(T type, sPixel at)
{
    return WindowMessage{type, 0, plat::MakeLParam(at.x, at.y)};
}

// A framework on a recording device with two targets side by side, and a pump whose messages
// the game's window procedure handles.
class FrameInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSleepFunction([](uint32_t) {});
        cFramework::Reset();
        cGUIManager::Reset();
        testsupport::ResetGameState();
        cEventQueue& queue = cEventQueue::Instance();
        queue.Reset();
        queue.AddListener(&Record);
        queue.AddListener(&FrameworkEventListener);
        Recorded().clear();
        framework = cFramework::Instance();
        ASSERT_NE(framework, nullptr);
        savedClient = cScreenGeometry::Get().clientArea;
        cScreenGeometry::Get().clientArea = {100, 50, 1124, 818};

        cGUIManager* gui = cGUIManager::Instance();
        gui->AddGroup(kGroup);
        gui->ShowGroup(kGroup);
        a = Target(1, kA);
        b = Target(2, kB);
        pump.SetWindowProc(&WndProc);
    }
    void TearDown() override
    {
        cScreenGeometry::Get().clientArea = savedClient;
        g_leftButtonDown = 0;
        g_rightButtonDown = 0;
        cFramework::Reset();
        cGUIManager::Reset();
        cEventQueue::Instance().Reset();
        testsupport::ResetGameState();
        plat::SetSleepFunction(nullptr);
    }

    cWindow* Target(int id, sPixel centre)
    {
        cWindow* w = cGUIManager::Instance()->AddWindow(kGroup);
        w->Init(0, id, nullptr, pixelToWorld(centre.x - 100, centre.y - 100), pixelSizeToWorld(200, 200));
        w->SetPressEvent(kPress);
        w->SetClickEvent(kClick);
        w->SetRightPressEvent(kRightPress);
        w->SetRightClickEvent(kRightClick);
        return w;
    }

    void Push(const std::vector<WindowMessage>& messages)
    {
        for (const WindowMessage& m : messages)
            pump.PostMessage(m);
    }

    // One pass of the main loop: the frame's messages, then its logic; what the targets posted.
    std::vector<Posted> Frame()
    {
        Recorded().clear();
        WindowMessage m;
        while (pump.PeekFrameMessage(m))
            pump.DispatchMessage(m);
        framework->Update();
        pump.NextFrame();
        return Recorded();
    }

    // Whether the game's pointer is on the pixel (within one).
    static bool PointerAt(sPixel at)
    {
        const Vec2 pointer = getMouseWorldPos();
        const Vec2 expected = pixelToWorld(at.x, at.y);
        const Vec2 pixel = pixelSizeToWorld(1, 1);
        return std::abs(pointer.x - expected.x) <= pixel.x && std::abs(pointer.y - expected.y) <= pixel.y;
    }

    plat::FakeClock clock;
    RecordingDeviceScope device;
    cFramework* framework = nullptr;
    sScreenRect savedClient{};
    plat::MessagePump pump;
    cWindow* a = nullptr;
    cWindow* b = nullptr;
};

// For every button change: the pointer comes onto A, the button changes there and the pointer
// moves on to B, all before one frame. The frame handles the change on A; the move is the next
// frame's, and on B nothing is pressed or clicked.
TEST_F(FrameInputTest, EveryButtonChangeIsHandledWhereItHappenedAndTheMoveAfterItNextFrame)
{
    struct Case {
        const char* name;
        T change;
        int posted; // by A
    };
    const Case cases[] = {
        {"left press", T::LButtonDown, kPress},
        {"left release", T::LButtonUp, kClick},
        {"right press", T::RButtonDown, kRightPress},
        {"right release", T::RButtonUp, kRightClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push({Motion(kA), Button(c.change, kA), Motion(kB)});
        EXPECT_EQ(Frame(), (std::vector<Posted>{{c.posted, a}}));
        EXPECT_TRUE(PointerAt(kA));
        EXPECT_TRUE(Frame().empty());
        EXPECT_TRUE(PointerAt(kB));
        // Both buttons up again, beside the targets, before the next case.
        Push({Motion(kAside), Button(T::LButtonUp, kAside), Button(T::RButtonUp, kAside)});
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Frame().empty());
    }
}

// A drag from A that drops on B, released and moved on aside before the frame: the drop is on
// B, where the button came up.
TEST_F(FrameInputTest, APressAndDragWithAFastReleaseDropsWhereTheButtonCameUp)
{
    Push({Motion(kA), Button(T::LButtonDown, kA)});
    EXPECT_EQ(Frame(), (std::vector<Posted>{{kPress, a}}));
    Push({Motion({400, 200}), Motion({500, 210})});
    EXPECT_TRUE(Frame().empty());
    Push({Motion(kB), Button(T::LButtonUp, kB), Motion(kAside)});
    EXPECT_EQ(Frame(), (std::vector<Posted>{{kClick, b}}));
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(PointerAt(kAside));
}

// Two quick clicks whose four changes all wait before one frame: each press and each release
// gets a frame of its own, so both clicks count, and with their presses.
TEST_F(FrameInputTest, ClicksQuickerThanAFrameEachPressAndClick)
{
    Push({Button(T::LButtonDown, kA), Button(T::LButtonUp, kA), Button(T::LButtonDown, kA),
          Button(T::LButtonUp, kA)});
    std::vector<Posted> posted;
    for (int i = 0; i < 5; ++i)
        for (const Posted& p : Frame())
            posted.push_back(p);
    EXPECT_EQ(posted, (std::vector<Posted>{{kPress, a}, {kClick, a}, {kPress, a}, {kClick, a}}));
}

// The scripts a frame's messages run (here at each typed character) share the frame's script
// time with the scripts of its logic, as the main loop hands the messages over: two characters
// whose handlers spend it leave the frame's own call dropped, and the next frame has its whole
// time again.
TEST_F(FrameInputTest, ScriptsThatAFramesMessagesRunShareItsScriptTime)
{
    constexpr int kLooksPerFrame = 40;
    constexpr int kLater = 990210;
    const ScopedLuaLimits limits(cLuaInstructionBudget::sLimits{}, std::chrono::milliseconds(kLooksPerFrame));
    const LuaTickingClock ticking;
    std::unique_ptr<cLuaHost> host = cLuaHost::New();
    ASSERT_NE(host, nullptr);
    // About 30 looks each: neither spends the frame alone.
    ASSERT_EQ(luaL_dostring(host->GetState(), "typed = 0 function Typed() typed = typed + 1 for i = 1, 600 do end end "
                                              "function Later() end"),
              LUA_OK);
    bool later = false;
    static std::function<void(int, int)> onEvent;
    onEvent = [&](int id, int param) {
        if (id == 'a' && param == EVT_KEY_CHAR)
            host->CallGlobal("Typed");
        else if (id == kLater)
            later = host->CallGlobal("Later");
    };
    cEventQueue::Instance().AddListener([](int id, void*, int param) { onEvent(id, param); });
    const auto frame = [&] {
        later = false;
        cEventQueue::Instance().PostDeferred(kLater);
        WindowMessage m;
        while (pump.PeekFrameMessage(m))
            framework->DispatchFrameMessage(pump, m);
        framework->Frame();
        pump.NextFrame();
        return later;
    };

    Push({WindowMessage{T::Char, 'a', 0}, WindowMessage{T::Char, 'a', 0}});
    EXPECT_FALSE(frame()) << "the frame's own call is dropped";
    EXPECT_EQ(host->GetGlobal("typed").number, 2.0);
    EXPECT_FALSE(host->IsHalted());
    EXPECT_TRUE(frame());
    onEvent = nullptr;
}

} // namespace
