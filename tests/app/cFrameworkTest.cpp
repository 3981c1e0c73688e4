/*
 * Feeds window messages straight into WndProc and steps the framework frame by frame on a fake
 * clock, then judges the outcome by the event ids that a listener has written down in order.
 * Messages act at once, while work put off to a frame shows up only after Update or Frame, so the
 * tests care about which side of that call they look. The framework, GUI manager, event queue and
 * the list of seen ids are shared by the whole process, so each fixture test drops and rebuilds
 * them before it starts and cleans up after itself.
 */
#include "game/app/cFramework.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/app/frameworkEventIds.h"
#include "game/app/mainWindow.h"
#include "game/state/cStreamingConfig.h"
#include "platform/os/Clock.h"
#include "support/GameStateReset.h"
#include "support/RecordingDeviceScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
using plat::WindowMessage;
using plat::WindowMessageType;

// One list for the whole process, because the listener is a plain function with no object to write
// to. It outlives a test, so SetUp empties it.
std::vector<int>& Seen()
{
    static std::vector<int> seen;
    return seen;
}

// Keeps the id alone, in order of delivery. An event posted with a delay therefore appears here
// when it falls due, not when it was posted.
void Record(int eventId, void*, int)
{
    Seen().push_back(eventId);
}

int CountSeen(int eventId)
{
    return static_cast<int>(std::count(Seen().begin(), Seen().end(), eventId));
}

// Calls the window procedure directly with no message queue between, so events posted for the
// message are already in Seen when this returns.
void Send(WindowMessageType type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
{
    WndProc(WindowMessage{type, wParam, lParam});
}

// Posted with a delay to find out whether game time is running: it arrives if the timers move and
// stays away while they are frozen.
constexpr int kProbeEvent = 990001;

// A framework on a recording device, with the clock and sleep under the test's control.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sleeping does nothing and does not move the fake clock, so the time a frame sees is
        // exactly what the test advanced.
        plat::SetSleepFunction([](uint32_t) {});
        Seen().clear();
        cEventQueue& queue = cEventQueue::Instance();
        queue.Reset();
        queue.AddListener(&Record);
        queue.AddListener(&FrameworkEventListener);
        Fresh();
        framework = cFramework::Instance();
        ASSERT_NE(framework, nullptr);
    }
    // Tears down in the reverse sense of SetUp: the framework goes first, then the queue with its
    // listeners, then the sleep function.
    void TearDown() override
    {
        Fresh();
        cEventQueue::Instance().Reset();
        plat::SetSleepFunction(nullptr);
    }
    // A framework's end takes the GUI manager with it.
    static void Fresh()
    {
        cFramework::Reset();
        cGUIManager::Reset();
        testsupport::ResetGameState();
    }

    // The pause overlay the main menu builds; deactivation pauses only once it exists.
    void MakePauseOverlay()
    {
        // The group needs to exist, not to be seen, so its three windows have no size.
        cGUIManager* gui = cGUIManager::Instance();
        gui->AddGroup(cFramework::kPauseOverlayGroup);
        for (int i = 0; i < 3; ++i)
            gui->AddWindow(cFramework::kPauseOverlayGroup)->Init(0, i, nullptr, Vec2{0, 0}, Vec2{0, 0});
    }

    void Frames(int count, double secondsEach)
    {
        // The clock moves before the frame, so the first frame already sees secondsEach as its
        // delta.
        for (int i = 0; i < count; ++i) {
            clock.Advance(secondsEach);
            framework->Frame();
        }
    }

    // Members are built before SetUp runs, so the fake clock and the recording device are in place
    // when the framework is created.
    plat::FakeClock clock;
    RecordingDeviceScope device;
    // Borrowed from the singleton and not owned. Fresh makes it stale, so it must be fetched again
    // after each call.
    cFramework* framework = nullptr;
};

TEST_F(FrameworkTest, PressAndReleaseInOneFrameAreNotFollowedByAHeldEvent)
{
    Send(WindowMessageType::LButtonDown);
    Send(WindowMessageType::LButtonUp);
    EXPECT_EQ(Seen(), (std::vector<int>{EVT_MOUSE_LEFT_DOWN, EVT_MOUSE_LEFT_HELD, EVT_MOUSE_LEFT_UP}));

    // The press itself posted the held event once. The button is up by now, so the update must not
    // add another.
    framework->Update();
    EXPECT_FALSE(cEventQueue::Instance().WasPostedThisFrame(EVT_MOUSE_LEFT_HELD));
    EXPECT_EQ(CountSeen(EVT_MOUSE_LEFT_HELD), 1);
}

TEST_F(FrameworkTest, HeldButtonIsRepostedEveryUpdateUntilReleased)
{
    Send(WindowMessageType::RButtonDown);
    framework->Update();
    framework->Update();
    // Three held events: one from the press and one from each of the two updates. The down event
    // is not repeated.
    EXPECT_EQ(CountSeen(EVT_MOUSE_RIGHT_HELD), 3);
    EXPECT_EQ(CountSeen(EVT_MOUSE_RIGHT_DOWN), 1);

    Send(WindowMessageType::RButtonUp);
    framework->Update();
    framework->Update();
    EXPECT_EQ(CountSeen(EVT_MOUSE_RIGHT_HELD), 3);
}

TEST_F(FrameworkTest, TwoClicksInOneFramePostEachIdOnce)
{
    for (int click = 0; click < 2; ++click) {
        Send(WindowMessageType::LButtonDown);
        Send(WindowMessageType::LButtonUp);
    }
    // The second click adds nothing, because an id already posted in this frame is not posted
    // again.
    EXPECT_EQ(Seen(), (std::vector<int>{EVT_MOUSE_LEFT_DOWN, EVT_MOUSE_LEFT_HELD, EVT_MOUSE_LEFT_UP}));

    // The next frame takes a new click again.
    framework->Update();
    Seen().clear();
    Send(WindowMessageType::LButtonDown);
    Send(WindowMessageType::LButtonUp);
    EXPECT_EQ(Seen(), (std::vector<int>{EVT_MOUSE_LEFT_DOWN, EVT_MOUSE_LEFT_HELD, EVT_MOUSE_LEFT_UP}));
}

TEST_F(FrameworkTest, KeysAndCharactersBecomeKeyboardEventsAndNotificationsUnlessPaused)
{
    Send(WindowMessageType::Char, 13);
    Send(WindowMessageType::KeyUp, plat::vk::Escape);
    // The character or key code is itself posted as an event id, ahead of the general keyboard
    // event.
    EXPECT_EQ(Seen(), (std::vector<int>{13, EVT_KEY_CHAR, plat::vk::Escape, EVT_KEY_UP}));

    MakePauseOverlay();
    // With the overlay present the paused flag is set by the message itself, before any frame has
    // run.
    Send(WindowMessageType::ActivateApp, 0);
    ASSERT_TRUE(framework->IsPaused());
    Seen().clear();
    Send(WindowMessageType::Char, 8);
    // While paused the code still goes out as an id, but EVT_KEY_CHAR is held back.
    EXPECT_EQ(Seen(), (std::vector<int>{8}));
}

TEST_F(FrameworkTest, AltEnterOnlyRequestsAToggle)
{
    Send(WindowMessageType::SysKeyDown, plat::vk::Return, plat::kKeyAltDown);
    EXPECT_TRUE(Seen().empty());
    // The message posts nothing. The switch and the request to store the settings come from the
    // next frame.
    framework->Frame();
    EXPECT_EQ(CountSeen(EVT_DISPLAY_MODE_CHANGED), 1);
    EXPECT_EQ(CountSeen(EVT_STORE_SETTINGS), 1);
}

TEST_F(FrameworkTest, PauseFreezesGroupZeroWhileTheFrameTimerRuns)
{
    MakePauseOverlay();
    framework->Frame();
    cEventQueue::Instance().Post(kProbeEvent, nullptr, -1, 2.0f);

    // Getting the focus back does not cancel the pause: the frame after both messages still
    // completes it.
    Send(WindowMessageType::ActivateApp, 0);
    Send(WindowMessageType::ActivateApp, 1);
    framework->Frame(); // completes the pause
    ASSERT_TRUE(framework->IsPaused());
    EXPECT_EQ(CountSeen(EVT_GAME_PAUSED), 1);

    const float clockBefore = cFramework::GameClock().GetElapsed();
    // Five seconds of frames, well past the probe's two-second delay, so it would have arrived if
    // its timer were running.
    Frames(10, 0.5);
    EXPECT_EQ(CountSeen(kProbeEvent), 0);
    EXPECT_FLOAT_EQ(cFramework::GameClock().GetElapsed(), clockBefore);
    // The frame timer is not part of the freeze and still reports the full step.
    EXPECT_NEAR(cFramework::GetFrameDelta(), 0.5f, 1e-3f);

    // A second deactivation while paused changes nothing.
    Send(WindowMessageType::ActivateApp, 0);
    Send(WindowMessageType::ActivateApp, 1);
    framework->Frame();
    EXPECT_EQ(CountSeen(EVT_GAME_PAUSED), 1);

    Send(WindowMessageType::LButtonDown);
    Send(WindowMessageType::LButtonUp);
    EXPECT_FALSE(framework->IsPaused());
    EXPECT_EQ(CountSeen(EVT_GAME_RESUMED), 1);
    // The countdown starts at kResumeMouseDelay with the resuming click and drops by one per frame
    // until it reaches zero.
    for (int update = 0; update < cFramework::kResumeMouseDelay; ++update) {
        EXPECT_EQ(framework->GetResumeCountdown(), cFramework::kResumeMouseDelay - update);
        Frames(1, 0.1);
    }
    EXPECT_EQ(framework->GetResumeCountdown(), 0);

    // 25 frames of 0.1 s give 2.5 s of game time on top of the countdown frames, enough for the
    // two-second probe, whose delay was kept through the pause.
    Frames(25, 0.1);
    EXPECT_EQ(CountSeen(kProbeEvent), 1);
    EXPECT_GT(cFramework::GameClock().GetElapsed(), clockBefore + 2.0f);
}

TEST_F(FrameworkTest, ClickBeforeThePauseCompletesLeavesTheGameRunning)
{
    MakePauseOverlay();
    framework->Frame();
    cEventQueue::Instance().Post(kProbeEvent, nullptr, -1, 1.0f);

    // The whole click arrives before the frame that would complete the pause, so that frame must
    // find nothing left to freeze. The probe then comes due within the 15 frames of 0.1 s.
    Send(WindowMessageType::ActivateApp, 0);
    Send(WindowMessageType::ActivateApp, 1);
    Send(WindowMessageType::LButtonDown);
    Send(WindowMessageType::LButtonUp);
    framework->Frame();

    EXPECT_FALSE(framework->IsPaused());
    EXPECT_FALSE(cTimer::IsMostlyFrozen());
    Frames(15, 0.1);
    EXPECT_EQ(CountSeen(kProbeEvent), 1);
}

// Only a click begun in the pause ends it. A button held when the focus goes (a piece being
// dragged) comes up wherever the player is by then, and X still hands that release to the game's
// window; the player has not come back, and the game must stay paused until a click.
TEST_F(FrameworkTest, OnlyAClickBegunInThePauseEndsIt)
{
    using T = WindowMessageType;
    // One scenario: messages played before the deactivation, messages played once the pause is
    // complete, and the paused state expected at the end.
    struct sRow {
        const char* name;
        std::vector<WindowMessage> before; // before the focus goes
        std::vector<WindowMessage> during; // after the pause has completed
        bool paused;                       // after both
    };
    // The second value lists the buttons down after the message, so a press carries the left
    // button and a release carries zero.
    const WindowMessage down{T::LButtonDown, plat::kMouseLeft, 0};
    const WindowMessage up{T::LButtonUp, 0, 0};
    const WindowMessage back{T::ActivateApp, 1, 0};
    // What counts is where the press happened. In the third row the first release belongs to a
    // press from before the pause and changes nothing, while the later press and release end it.
    // In the seventh row the press is made in the pause, but the focus goes before the release, so
    // the pause stays.
    const sRow rows[] = {
        {"a held button let go in the other window", {down}, {up}, true},
        {"a held button let go after the focus came back", {down}, {back, up}, true},
        {"a held button let go, then a click", {down}, {up, back, down, up}, false},
        {"a click in the pause", {}, {back, down, up}, false},
        {"a click that gives the window the focus", {}, {down, back, up}, false},
        {"a click before the pause", {down, up}, {}, true},
        {"a press in the pause held while the focus went again", {}, {back, down, {T::ActivateApp, 0, 0}, up}, true},
        {"a right click in the pause", {}, {back, {T::RButtonDown, plat::kMouseRight, 0}, {T::RButtonUp, 0, 0}}, true},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new framework, so that a held button or a pause from the row before
        // cannot decide this one.
        Fresh();
        framework = cFramework::Instance();
        MakePauseOverlay();
        framework->Frame();
        // As in the main loop, a button change is the last message of its frame.
        const auto play = [this](const std::vector<WindowMessage>& messages) {
            for (const WindowMessage& m : messages) {
                WndProc(m);
                // Without a frame between button changes, a second press would share a frame with
                // the first and its id would be dropped as a repeat.
                if (plat::IsMouseButtonChange(m.type))
                    framework->Frame();
            }
            // Also runs for an empty list, and handles trailing messages that are not button
            // changes.
            framework->Frame();
        };
        play(row.before);
        Send(T::ActivateApp, 0);
        framework->Frame(); // completes the pause
        ASSERT_TRUE(framework->IsPaused());
        play(row.during);
        EXPECT_EQ(framework->IsPaused(), row.paused);
        EXPECT_EQ(cTimer::IsMostlyFrozen(), row.paused);
        // Whatever came before, the player's click goes on.
        play({back, down, up});
        EXPECT_FALSE(framework->IsPaused());
        EXPECT_FALSE(cTimer::IsMostlyFrozen());
    }
}

// Once the pointer has left the window, or another window has come over it, nothing shows as
// hovered: a press there goes to the other window, not to the button the game last saw under it.
TEST_F(FrameworkTest, NothingIsHoveredWhileThePointerIsOffTheWindow)
{
    constexpr int kGroup = 990100;
    constexpr int kHover = 990101;
    cGUIManager* gui = cGUIManager::Instance();
    gui->AddGroup(kGroup);
    cWindow* everywhere = gui->AddWindow(kGroup);
    // Large enough that the pointer position used below lies inside it.
    everywhere->Init(0, 1, nullptr, Vec2{-100.0f, 100.0f}, Vec2{200.0f, 200.0f});
    everywhere->SetHoverEvent(kHover);
    gui->ShowGroup(kGroup);
    const auto hoveredAfter = [&](std::vector<WindowMessage> messages) {
        for (const WindowMessage& m : messages)
            WndProc(m);
        // Counted after the messages and before the frame, so the answer reflects a hover event
        // posted by the frame alone.
        const int before = CountSeen(kHover);
        framework->Frame();
        return CountSeen(kHover) > before;
    };
    const WindowMessage move{WindowMessageType::MouseMove, 0, plat::MakeLParam(40, 30)};
    const WindowMessage leave{WindowMessageType::MouseLeave, 0, 0};
    EXPECT_TRUE(hoveredAfter({move}));
    // With no new message the last known position still counts, so hovering goes on.
    EXPECT_TRUE(hoveredAfter({}));
    EXPECT_FALSE(hoveredAfter({leave}));
    EXPECT_FALSE(hoveredAfter({}));
    EXPECT_TRUE(hoveredAfter({move}));
    // Both messages fall in one frame and the later one wins.
    EXPECT_FALSE(hoveredAfter({move, leave}));
    // A press is made where the pointer is: over the window.
    hoveredAfter({{WindowMessageType::LButtonDown, plat::kMouseLeft, plat::MakeLParam(40, 30)}});
    hoveredAfter({{WindowMessageType::LButtonUp, 0, plat::MakeLParam(40, 30)}});
    // The press brought the pointer back without a move message, which this quiet frame confirms.
    EXPECT_TRUE(hoveredAfter({}));
}

TEST_F(FrameworkTest, DeactivationWithoutOverlayPausesNothingButSavesOnce)
{
    Send(WindowMessageType::ActivateApp, 0);
    EXPECT_FALSE(framework->IsPaused());
    Frames(3, 0.1);
    // The save does not depend on the pause, and the frames that follow do not repeat it.
    EXPECT_EQ(CountSeen(EVT_SAVE_PROFILE), 1);
}

TEST_F(FrameworkTest, WindowDragPausesOnceAndResumes)
{
    for (int step = 0; step < 5; ++step)
        Send(WindowMessageType::Moving);
    // The first move message pauses at once, with no frame and no overlay, unlike a deactivation.
    // The other four find the pause already begun.
    EXPECT_EQ(CountSeen(EVT_GAME_PAUSED), 1);
    EXPECT_TRUE(cTimer::IsMostlyFrozen());
    Send(WindowMessageType::ExitSizeMove);
    EXPECT_EQ(CountSeen(EVT_GAME_RESUMED), 1);
    EXPECT_FALSE(cTimer::IsMostlyFrozen());
    // An end without a begin does nothing.
    Send(WindowMessageType::ExitSizeMove);
    EXPECT_EQ(CountSeen(EVT_GAME_RESUMED), 1);
}

TEST_F(FrameworkTest, StreamingModeRendersOnlyOnceTheFrameIntervalHasPassed)
{
    cStreamingConfig& streaming = cStreamingConfig::Instance();
    streaming.enabled = true;
    streaming.FPS = 24;

    // The limit is 1/24 s, about 0.0417 s, so a first step of 0.05 s renders. The next two steps
    // add up to 0.04 s and fall just short.
    Frames(1, 0.05);
    ASSERT_EQ(CountSeen(EVT_RENDER_PLAIN), 1);
    Frames(1, 0.02);
    Frames(1, 0.02);
    EXPECT_EQ(CountSeen(EVT_RENDER_PLAIN), 1);
    Frames(1, 0.002); // 0.042 s >= 1/24 s
    EXPECT_EQ(CountSeen(EVT_RENDER_PLAIN), 2);
    // Time counts from the last render, and 0.03 s is below the limit.
    Frames(1, 0.03);
    EXPECT_EQ(CountSeen(EVT_RENDER_PLAIN), 2);
}

TEST_F(FrameworkTest, WithoutAFrameLimitEveryPassRenders)
{
    // Even with no time passing between frames, each one renders.
    Frames(3, 0.0);
    EXPECT_EQ(CountSeen(EVT_RENDER_PLAIN), 3);
}

TEST_F(FrameworkTest, PresentFailuresCountOnlyInARow)
{
    device.Device().SimulatePresentFailures(5);
    Frames(5, 0.01);
    EXPECT_EQ(framework->GetPresentFailures(), 5);
    EXPECT_FALSE(framework->IsDeviceLost());
    Frames(1, 0.01);
    EXPECT_EQ(framework->GetPresentFailures(), 0);

    // The good frame above cleared the count, so these six stand alone. The sixth in a row asks
    // for a device reset and sets the count back to zero, which is why zero is expected here
    // although no present succeeded.
    device.Device().SimulatePresentFailures(6);
    Frames(6, 0.01);
    EXPECT_EQ(framework->GetPresentFailures(), 0);
    EXPECT_FALSE(framework->IsDeviceLost());
    Frames(1, 0.01); // the reset request makes the device lost
    EXPECT_TRUE(framework->IsDeviceLost());
    Frames(3, 0.01); // and the recovery brings it back
    EXPECT_FALSE(framework->IsDeviceLost());
}

TEST_F(FrameworkTest, ShellSequenceRunsFromSplashToMainMenu)
{
    // The splash and the cursor start active, while the loading cartridge is present but still
    // inactive.
    framework->StartShell();
    cCartridgeManager& cartridges = cCartridgeManager::Instance();
    ASSERT_NE(cartridges.Find(cFramework::kSplashCartridge), nullptr);
    EXPECT_TRUE(cartridges.Find(cFramework::kCursorCartridge)->IsActive());
    EXPECT_FALSE(cartridges.Find(cFramework::kLoadingCartridge)->IsActive());

    // Without data and sound: the logo twice, then the sound warning, about 13.2 s in all.
    Frames(300, 0.05);

    EXPECT_EQ(cartridges.Find(cFramework::kSplashCartridge), nullptr);
    EXPECT_EQ(cartridges.Find(cFramework::kLoadingCartridge), nullptr);
    iFrameworkCartridge* menu = cartridges.Find(cFramework::kMainMenuCartridge);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsActive());
    EXPECT_FALSE(cGUIManager::Instance()->IsGroupShown(cFramework::kCurtainGroup));
    EXPECT_NE(cGUIManager::Instance()->FindGroup(cFramework::kPauseOverlayGroup), nullptr);

    const std::vector<int> order{EVT_SPLASH_FINISHED, EVT_SPLASH_DONE,      EVT_SHOW_LOADING_SCREEN,
                                 EVT_BUILD_MAIN_MENU, EVT_MAIN_MENU_BUILT, EVT_START_MAIN_MENU,
                                 EVT_HIDE_LOADING_SCREEN};
    // Each search starts where the last one ended, so the ids must come in this order, though
    // other events may lie between them.
    auto at = Seen().begin();
    for (int id : order) {
        at = std::find(at, Seen().end(), id);
        ASSERT_NE(at, Seen().end()) << id;
    }
}

TEST_F(FrameworkTest, QuitEventSetsTheQuitFlag)
{
    EXPECT_FALSE(framework->IsQuitRequested());
    // An event without a delay is delivered inside Post, so the flag is set with no frame run.
    cEventQueue::Instance().Post(EVT_QUIT);
    EXPECT_TRUE(framework->IsQuitRequested());
}

TEST(FrameworkLifetime, NoFrameworkAfterDestroy)
{
    cFramework::Reset();
    ASSERT_NE(cFramework::Instance(), nullptr);
    // After Destroy, Instance returns null instead of building a new framework, until Reset lifts
    // that.
    cFramework::Destroy();
    EXPECT_EQ(cFramework::Instance(), nullptr);
    FrameworkEventListener(EVT_QUIT, nullptr, -1); // a late event is not routed
    cFramework::Reset();
    EXPECT_NE(cFramework::Instance(), nullptr) << "a reset allows a fresh one";
    // This test has no fixture to clean up for it, so it drops what it created itself.
    cFramework::Reset();
    cGUIManager::Reset();
}
} // namespace
