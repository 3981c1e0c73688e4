// The start-up loading screen shows nothing to press: a press made while it shows presses
// nothing, then or later on the main menu that follows, while the menu, once drawn without the
// loading screen over it, takes its presses. The whole shell runs here, from the splash to the
// main menu, on a stepped clock, and its messages go through the game's own queue and window
// procedure: while the main menu builds, the loading thread takes them, as for a player.
#include "game/app/cFramework.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/app/frameworkEventIds.h"
#include "game/app/mainWindow.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainPage.h"
#include "platform/os/Clock.h"
#include "platform/os/MessagePump.h"
#include "support/GameStateReset.h"
#include "support/RecordingDeviceScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
using plat::WindowMessage;
using T = plat::WindowMessageType;

// The middle of the play button's hit area, in pixels of the window (the game's own 1024 x 768).
constexpr int kPlayX = 509;
constexpr int kPlayY = 604;
constexpr double kFrameStep = 1.0 / 60.0;

// Where the shell is when messages reach the game's queue.
enum Phase {
    kWhileLoading,    // the main menu builds and the loading thread draws (and takes them)
    kAfterLoading,    // built: the frame loop takes them under the loading screen
    kOverStartedMenu, // the menu has started, the loading screen still lies over it
    kOnLiveMenu,      // the loading screen is gone
    kPhaseCount
};

std::vector<int>& Heard()
{
    static std::vector<int> heard;
    return heard;
}

class LoadingScreenPressTest;
LoadingScreenPressTest*& Running()
{
    static LoadingScreenPressTest* running = nullptr;
    return running;
}

WindowMessage AtPlay(T type)
{
    return WindowMessage{type, 0, plat::MakeLParam(kPlayX, kPlayY)};
}

class LoadingScreenPressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSleepFunction([](uint32_t) {});
        savedClient = cScreenGeometry::Get().clientArea;
        Start();
    }
    void TearDown() override
    {
        Stop();
        cScreenGeometry::Get().clientArea = savedClient;
        plat::SetSleepFunction(nullptr);
    }

    // A new game on a new device, up to its first frame.
    void Start()
    {
        device.emplace();
        cFramework::Reset();
        cGUIManager::Reset();
        testsupport::ResetGameState();
        cEventQueue& queue = cEventQueue::Instance();
        queue.Reset();
        queue.AddListener(&Listen);
        queue.AddListener(&FrameworkEventListener);
        Heard().clear();
        for (std::vector<WindowMessage>& phase : messages)
            phase.clear();
        takenWhileLoading = false;
        hidden = false;
        Running() = this;
        framework = cFramework::Instance();
        ASSERT_NE(framework, nullptr);
        RegisterWindowClass();
        cScreenGeometry::Get().clientArea = {0, 0, 1024, 768};
    }
    void Stop()
    {
        WindowMessage left;
        while (GetMessagePump().PeekMessage(left)) {
        }
        GetMessagePump().NextFrame();
        Running() = nullptr;
        g_leftButtonDown = 0;
        g_rightButtonDown = 0;
        cFramework::Reset();
        cGUIManager::Reset();
        cEventQueue::Instance().Reset();
        testsupport::ResetGameState();
        device.reset();
    }

    // The queue's listener, ahead of the framework: hands the game the messages of the phase
    // that begins with this event.
    static void Listen(int eventId, void*, int)
    {
        Heard().push_back(eventId);
        LoadingScreenPressTest* test = Running();
        if (!test)
            return;
        if (eventId == EVT_BUILD_MAIN_MENU)
            test->Deliver(kWhileLoading);
        else if (eventId == EVT_MAIN_MENU_BUILT) {
            // What was handed over while loading was taken then.
            test->takenWhileLoading = !GetMessagePump().HasMessage();
            test->Deliver(kAfterLoading);
        } else if (eventId == EVT_START_MAIN_MENU)
            test->Deliver(kOverStartedMenu);
        else if (eventId == EVT_HIDE_LOADING_SCREEN)
            test->hidden = true;
    }

    void Deliver(Phase phase)
    {
        for (const WindowMessage& m : messages[phase])
            GetMessagePump().PostMessage(m);
        messages[phase].clear();
    }

    // One pass of the main loop: the frame's messages, then the frame.
    void Frame()
    {
        clock.Advance(kFrameStep);
        plat::MessagePump& pump = GetMessagePump();
        WindowMessage m;
        while (pump.PeekFrameMessage(m))
            pump.DispatchMessage(m);
        framework->Frame();
        pump.NextFrame();
    }

    // From the splash until the frame that removed the loading screen has run and the messages
    // of the live menu have been handled.
    void RunShell()
    {
        framework->StartShell();
        cGUIManager* gui = cGUIManager::Instance();
        for (int i = 0; i < 60 * 30 && !hidden; ++i) {
            Frame();
            // No frame draws the menu uncovered before it takes presses.
            if (gui->IsGroupShown(kMainPageGroup))
                EXPECT_TRUE(hidden || gui->IsGroupShown(cFramework::kLoadingGroup));
        }
        ASSERT_TRUE(hidden) << "the main menu never came";
        EXPECT_FALSE(gui->IsGroupShown(cFramework::kLoadingGroup));
        EXPECT_TRUE(gui->IsGroupShown(kMainPageGroup));
        Deliver(kOnLiveMenu);
        for (int i = 0; i < 10; ++i)
            Frame();
    }

    static int CountHeard(int eventId)
    {
        return static_cast<int>(std::count(Heard().begin(), Heard().end(), eventId));
    }

    plat::FakeClock clock;
    std::optional<RecordingDeviceScope> device;
    cFramework* framework = nullptr;
    sScreenRect savedClient{};
    std::vector<WindowMessage> messages[kPhaseCount];
    bool takenWhileLoading = false;
    bool hidden = false;
};

// A press made while the loading screen shows, released then or on the live menu, with the
// pointer on the play button all along: the game hears nothing of it and nothing is pressed.
TEST_F(LoadingScreenPressTest, APressMadeWhileTheLoadingScreenShowsPressesNothingLater)
{
    struct Case {
        const char* name;
        bool right;
        Phase press;
        Phase release;
        int clicks;
    };
    const Case cases[] = {
        {"a click while the loading thread draws", false, kWhileLoading, kWhileLoading, 1},
        {"two clicks while the loading thread draws", false, kWhileLoading, kWhileLoading, 2},
        {"a press while loading, released on the live menu", false, kWhileLoading, kOnLiveMenu, 1},
        {"a press the frame loop takes after the loading, released on the live menu", false, kAfterLoading,
         kOnLiveMenu, 1},
        {"a press on the loading screen over the started menu, released on the live menu", false,
         kOverStartedMenu, kOnLiveMenu, 1},
        {"a right press while loading, released on the live menu", true, kWhileLoading, kOnLiveMenu, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        Start();
        for (int i = 0; i < c.clicks; ++i) {
            messages[c.press].push_back(AtPlay(T::MouseMove));
            messages[c.press].push_back(AtPlay(c.right ? T::RButtonDown : T::LButtonDown));
            messages[c.release].push_back(AtPlay(c.right ? T::RButtonUp : T::LButtonUp));
        }
        RunShell();
        if (c.press == kWhileLoading)
            EXPECT_TRUE(takenWhileLoading);

        EXPECT_EQ(CountHeard(EVT_MENU_PLAY), 0);
        for (int id : {EVT_MOUSE_LEFT_DOWN, EVT_MOUSE_LEFT_HELD, EVT_MOUSE_LEFT_UP, EVT_MOUSE_RIGHT_DOWN,
                       EVT_MOUSE_RIGHT_HELD, EVT_MOUSE_RIGHT_UP})
            EXPECT_EQ(CountHeard(id), 0) << id;

        // Nothing of it lingers: the next click on the menu presses play.
        Heard().clear();
        for (T type : {T::LButtonDown, T::LButtonUp})
            GetMessagePump().PostMessage(AtPlay(type));
        for (int i = 0; i < 4; ++i)
            Frame();
        EXPECT_EQ(CountHeard(EVT_MENU_PLAY), 1);
    }
}

// The first frame that draws the main menu without the loading screen over it shows a live
// menu: a click on play made at once presses it.
TEST_F(LoadingScreenPressTest, TheDrawnMenuTakesAPressAtOnce)
{
    messages[kOnLiveMenu] = {AtPlay(T::MouseMove), AtPlay(T::LButtonDown), AtPlay(T::LButtonUp)};
    RunShell();
    EXPECT_EQ(CountHeard(EVT_MOUSE_LEFT_DOWN), 1);
    EXPECT_EQ(CountHeard(EVT_MOUSE_LEFT_UP), 1);
    EXPECT_EQ(CountHeard(EVT_MENU_PLAY), 1);
}

} // namespace
