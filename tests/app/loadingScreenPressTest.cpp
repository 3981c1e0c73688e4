// The start-up loading screen shows nothing to press: a press made while it shows presses
// nothing, then or later on the main menu that follows, while the menu, once drawn without the
// loading screen over it, takes its presses, and a pause begun on the way ends at a click. The
// whole shell runs here, from the splash to the main menu, on a stepped clock, and its messages
// go through the game's own queue and window procedure: while the main menu builds, the loading
// thread takes them, as for a player.
#include "game/app/cFramework.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/app/frameworkEventIds.h"
#include "game/app/mainWindow.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainPage.h"
#include "platform/os/Clock.h"
#include "platform/os/DataPath.h"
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
// A point of the main page where nothing is pressed.
constexpr int kBlankX = 150;
constexpr int kBlankY = 300;
constexpr double kFrameStep = 1.0 / 60.0;

// Where the shell is when messages reach the game's queue.
enum Phase {
    kOnSplash,        // the splash screens show
    kWhileLoading,    // the main menu builds and the loading thread draws (and takes them)
    kLoadingPausable, // the same, once the main menu has built the pause overlay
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

WindowMessage At(T type, int x, int y)
{
    return WindowMessage{type, 0, plat::MakeLParam(x, y)};
}

WindowMessage AtPlay(T type)
{
    return At(type, kPlayX, kPlayY);
}

WindowMessage Activation(bool active)
{
    return WindowMessage{T::ActivateApp, active ? 1u : 0u, 0};
}

class LoadingScreenPressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSleepFunction([](uint32_t) {});
        plat::SetDataPathMissObserver(&OnFileMissed);
        savedClient = cScreenGeometry::Get().clientArea;
        Start();
    }
    void TearDown() override
    {
        Stop();
        cScreenGeometry::Get().clientArea = savedClient;
        plat::SetDataPathMissObserver(nullptr);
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
        loading = false;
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
        // A game left paused leaves the queue's clock frozen; the next one starts it afresh.
        cTimer::SetChannelFrozen(false, 0, 1, 0);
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
        if (eventId == EVT_BUILD_MAIN_MENU) {
            test->loading = true;
            test->Deliver(kWhileLoading);
        } else if (eventId == EVT_MAIN_MENU_BUILT) {
            // What was handed over while loading was taken then.
            test->takenWhileLoading = !GetMessagePump().HasMessage();
            test->loading = false;
            test->Deliver(kAfterLoading);
        } else if (eventId == EVT_START_MAIN_MENU)
            test->Deliver(kOverStartedMenu);
        else if (eventId == EVT_HIDE_LOADING_SCREEN)
            test->hidden = true;
    }

    // The loading asks for files this test has none of; once the pause overlay is built, each
    // ask is a moment inside the loading with more of it, and of its message pumping, to come.
    static void OnFileMissed(const std::string&)
    {
        LoadingScreenPressTest* test = Running();
        if (test && test->loading && cGUIManager::Instance()->FindGroup(cFramework::kPauseOverlayGroup))
            test->Deliver(kLoadingPausable);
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

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // From the splash until the frame that removed the loading screen has run and the messages
    // of the live menu have been handled, or until the game has stood paused for a second.
    void RunStartUp()
    {
        framework->StartShell();
        Deliver(kOnSplash);
        cGUIManager* gui = cGUIManager::Instance();
        for (int i = 0, paused = 0; i < 60 * 30 && !hidden && paused < 60; ++i) {
            Frame();
            paused = framework->IsPaused() ? paused + 1 : 0;
            // No frame draws the menu uncovered before it takes presses.
            if (gui->IsGroupShown(kMainPageGroup)) {
                EXPECT_TRUE(hidden || gui->IsGroupShown(cFramework::kLoadingGroup));
            }
        }
        if (!hidden)
            return;
        EXPECT_FALSE(gui->IsGroupShown(cFramework::kLoadingGroup));
        EXPECT_TRUE(gui->IsGroupShown(kMainPageGroup));
        Deliver(kOnLiveMenu);
        RunFrames(10);
    }

    void RunShell()
    {
        RunStartUp();
        ASSERT_TRUE(hidden) << "the main menu never came";
    }

    // A click the game's next frames take.
    static void Click(int x, int y)
    {
        for (T type : {T::MouseMove, T::LButtonDown, T::LButtonUp})
            GetMessagePump().PostMessage(At(type, x, y));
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
    bool loading = false;
    bool hidden = false;
};

// A press made while the loading screen shows, released then or on the live menu, with the
// pointer on the play button all along: the game hears nothing of it and nothing is pressed,
// not even when it is the click that ends a pause.
TEST_F(LoadingScreenPressTest, APressMadeWhileTheLoadingScreenShowsPressesNothingLater)
{
    struct Case {
        const char* name;
        bool right;
        Phase press;
        Phase release;
        int clicks;
        bool focusLostFirst = false;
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
        {"the focus lost and given back while loading, then a click", false, kLoadingPausable, kLoadingPausable, 1,
         true},
        {"the focus lost and given back on the loading screen over the started menu, then a click", false,
         kOverStartedMenu, kOverStartedMenu, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        Start();
        if (c.focusLostFirst)
            messages[c.press] = {Activation(false), Activation(true)};
        for (int i = 0; i < c.clicks; ++i) {
            messages[c.press].push_back(AtPlay(T::MouseMove));
            messages[c.press].push_back(AtPlay(c.right ? T::RButtonDown : T::LButtonDown));
            messages[c.release].push_back(AtPlay(c.right ? T::RButtonUp : T::LButtonUp));
        }
        RunShell();
        if (c.press == kWhileLoading || c.press == kLoadingPausable) {
            EXPECT_TRUE(takenWhileLoading);
        }
        EXPECT_FALSE(framework->IsPaused());

        EXPECT_EQ(CountHeard(EVT_MENU_PLAY), 0);
        for (int id : {EVT_MOUSE_LEFT_DOWN, EVT_MOUSE_LEFT_HELD, EVT_MOUSE_LEFT_UP, EVT_MOUSE_RIGHT_DOWN,
                       EVT_MOUSE_RIGHT_HELD, EVT_MOUSE_RIGHT_UP})
            EXPECT_EQ(CountHeard(id), 0) << id;

        // Nothing of it lingers: the next click on the menu presses play.
        Heard().clear();
        Click(kPlayX, kPlayY);
        RunFrames(4);
        EXPECT_EQ(CountHeard(EVT_MENU_PLAY), 1);
    }
}

// The focus lost and given back at any moment of the start-up: a pause it began holds the
// loading screen's timer, while the loading screen withholds presses; one click ends the pause
// all the same, the loading screen goes, and the next click presses play. Before the main menu
// has built the pause overlay, a lost focus pauses nothing.
TEST_F(LoadingScreenPressTest, APauseBegunDuringTheStartUpEndsAtTheNextClick)
{
    struct Case {
        const char* name;
        Phase focusLost;
        bool pauses;
    };
    const Case cases[] = {
        {"on the splash", kOnSplash, false},
        {"while loading, before the pause overlay is built", kWhileLoading, false},
        {"while loading, once the pause overlay is built", kLoadingPausable, true},
        {"built, under the loading screen", kAfterLoading, true},
        {"on the loading screen over the started menu", kOverStartedMenu, true},
        {"just after the loading screen went", kOnLiveMenu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        Start();
        messages[c.focusLost] = {Activation(false), Activation(true)};
        RunStartUp();
        EXPECT_TRUE(messages[c.focusLost].empty()) << "the focus never changed";
        if (c.focusLost == kWhileLoading || c.focusLost == kLoadingPausable) {
            EXPECT_TRUE(takenWhileLoading);
        }
        EXPECT_EQ(framework->IsPaused(), c.pauses);

        Click(kBlankX, kBlankY);
        RunFrames(60);
        EXPECT_FALSE(framework->IsPaused());
        EXPECT_TRUE(hidden) << "the loading screen stays";
        EXPECT_EQ(CountHeard(EVT_MENU_PLAY), 0);

        Heard().clear();
        Click(kPlayX, kPlayY);
        RunFrames(4);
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
