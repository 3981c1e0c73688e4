/*
 * Tests the loading screen and the code that keeps it drawn while files are read. Progress reaches
 * the screen as events, and each one draws and presents a whole frame; with a cLoadingThread
 * started, cLoadingProgress limits those frames to the refresh rate and hands file work to another
 * thread. The tests count presents, watch for device calls from foreign threads and post window
 * messages in the middle of a load. Where frame counts matter, a clock that moves only on request
 * replaces the real one, and it has to outlive the loading that reads it.
 */
#include "ShellTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/screens/cIRCartridge.h"
#include "game/screens/cLoadingThread.h"
#include "game/uikit/cLoadingProgress.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/uikit/PreloadTextures.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/MessagePump.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace shelltest;

namespace {

// A clock that moves only when the loading code sleeps (and when a test says so), so that
// how many frames a stage draws depends on the stage's length in this clock, not on how fast
// the machine runs the threads.
class SleepDrivenClock {
public:
    // Both hooks capture this object: reading the clock returns the tick count, and a sleep adds
    // to it. A sleep of 16 ms adds 16,000 ticks.
    SleepDrivenClock()
    {
        plat::SetClockSource([this] { return m_ticks.load(); }, kFrequency);
        plat::SetSleepFunction([this](uint32_t ms) { m_ticks += static_cast<int64_t>(ms) * (kFrequency / 1000); });
    }
    // The hooks go back to their defaults before the tick count they point to is destroyed.
    ~SleepDrivenClock()
    {
        plat::SetSleepFunction(nullptr);
        plat::SetClockSource(nullptr, 0);
    }
    // A copy would have its own tick count while the hooks still moved the original, so copying is
    // ruled out.
    SleepDrivenClock(const SleepDrivenClock&) = delete;
    SleepDrivenClock& operator=(const SleepDrivenClock&) = delete;

    // Adding 0.5 rounds to the nearest tick. A sixtieth of a second is 16,666.67 ticks and becomes
    // 16,667; cut off at 16,666 it would fall just short of a frame.
    void Advance(double seconds) { m_ticks += static_cast<int64_t>(seconds * kFrequency + 0.5); }
    double Seconds() const { return static_cast<double>(m_ticks.load()) / kFrequency; }

private:
    static constexpr int64_t kFrequency = 1'000'000;
    // Atomic because a worker thread reads the time while the thread that draws moves it by
    // sleeping. It starts at one second, not at zero.
    std::atomic<int64_t> m_ticks{kFrequency};
};

// The loading screen over a data folder with its bar pictures (the empty bar 400 x 40).
class LoadingScreenTest : public ShellFixture {
protected:
    // The bar pictures are written before Init, because the tests measure the fill against the
    // size of the bar made from them.
    void SetUp() override
    {
        ShellFixture::SetUp();
        WritePicture("data/Branding/loading.png", 400, 40);
        WritePicture("data/Branding/loading1.png", 400, 40, 0xFFCC9933u);
        m_screen.Init();
    }
    // The screen is released and the sound engine destroyed while the shell is still up; the base
    // class takes that down last.
    void TearDown() override
    {
        m_screen.Release();
        cSoundEngine::Destroy();
        ShellFixture::TearDown();
    }

    iGUIComponent* Component(int id) { return Group(cIRCartridge::kGroup)->GetComponent(id); }

    // The calls of one drawn frame, drawing calls folded into one "draw".
    std::vector<std::string> FrameCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : Device().Calls()) {
            // The first word of a recorded call is its kind. With no space in it, find gives npos
            // and substr returns the whole call.
            std::string kind = call.substr(0, call.find(' '));
            if (kind == "DrawTriangles" || kind == "DrawUserTriangles")
                kind = "draw";
            else if (kind != "BeginScene" && kind != "Clear" && kind != "EndScene" && kind != "Present")
                continue;
            // A run of draws counts as one, so the result does not depend on how many components
            // are drawn. Calls skipped above, such as state changes, do not break the run.
            if (kind == "draw" && !calls.empty() && calls.back() == "draw")
                continue;
            calls.push_back(kind);
        }
        return calls;
    }

    cIRCartridge m_screen;
};

TEST_F(LoadingScreenTest, TheBarRunsOverItsPictureByTextureCoordinates)
{
    struct sCase {
        int steps;
        float end;
    };
    const iGUIComponent* bar = Component(cIRCartridge::kBarId);
    const Vec2 barSize = *bar->GetSize();
    const Vec2 barTopLeft = *bar->GetPosition();
    // The end is 0.1 + 0.8 * steps / 44: one step gives 0.118182 and 44 steps 0.9. At 46 it is
    // 0.936364, so the fill is not held back at 44.
    for (const sCase& c : {sCase{1, 0.118182f}, sCase{44, 0.9f}, sCase{46, 0.936364f}}) {
        SCOPED_TRACE(c.steps);
        m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, c.steps);
        iGUIComponent* fill = Component(cIRCartridge::kBarFillId);
        EXPECT_FLOAT_EQ(fill->GetAlpha(), 1.0f);
        // Corners 0 and 1 are the left edge, fixed at a tenth of the picture; corners 2 and 3 are
        // the right edge, which moves with the progress.
        EXPECT_NEAR(fill->GetCornerUV(0)->x, 0.1f, 1e-6f);
        EXPECT_NEAR(fill->GetCornerUV(1)->x, 0.1f, 1e-6f);
        EXPECT_NEAR(fill->GetCornerUV(2)->x, c.end, 1e-5f);
        EXPECT_NEAR(fill->GetCornerUV(3)->x, c.end, 1e-5f);
        // The fill's width shrinks with its texture range, so the picture is uncovered and not
        // squeezed: at 44 steps it covers 0.8 of the bar's width.
        EXPECT_NEAR(fill->GetSize()->x, (c.end - 0.1f) * barSize.x, 1e-5f);
        EXPECT_NEAR(fill->GetSize()->y, barSize.y, 1e-6f);
        EXPECT_NEAR(fill->GetPosition()->x, barTopLeft.x + 0.1f * barSize.x, 1e-6f);
        EXPECT_NEAR(fill->GetPosition()->y, barTopLeft.y, 1e-6f);
    }
}

TEST_F(LoadingScreenTest, EachProgressDrawsAndPresentsOneWholeFrame)
{
    m_screen.Start();
    EXPECT_EQ(guimgr::CountEvents(EVT_CURSOR_HIDE), 1);
    // Drops the calls recorded up to here, so only the two progress events are compared.
    Device().ClearRecord();
    m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, 3);
    m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, 4);
    const std::vector<std::string> frame = {"BeginScene", "Clear", "draw", "EndScene", "Present"};
    std::vector<std::string> two = frame;
    two.insert(two.end(), frame.begin(), frame.end());
    EXPECT_EQ(FrameCalls(), two);
    EXPECT_EQ(m_log.ErrorsFrom("cIRCartridge"), 0);

    // Other events draw nothing.
    Device().ClearRecord();
    m_screen.OnEvent(EVT_CURSOR_HIDE, nullptr, 3);
    EXPECT_TRUE(FrameCalls().empty());

    // Stopping (also once more on removal) shows the pointer each time.
    m_screen.Stop();
    m_screen.Stop();
    EXPECT_EQ(guimgr::CountEvents(EVT_CURSOR_SHOW), 2);
    EXPECT_FALSE(Gui().IsGroupShown(cIRCartridge::kGroup));
}

TEST_F(LoadingScreenTest, RaisesDrawAtTheDisplayRateAndTheJoinShowsTheLastCount)
{
    m_screen.Start();
    // Declared before the loading object and so destroyed after it, which keeps the clock hooks
    // valid for as long as loading can use them.
    SleepDrivenClock clock;
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cLoadingThread loading;
    loading.SetRefreshRate(60);
    ASSERT_TRUE(loading.StartLoading(&m_screen, video, progress));
    const int before = Device().PresentCount();
    // Quick stages within one frame's time show only the first of them.
    progress.Set(1);
    // These raises bring the count from 1 to 44 without moving the clock, so no further frame is
    // due and the bar still shows step 1.
    for (int i = 0; i < 43; ++i)
        progress.Raise();
    EXPECT_EQ(Device().PresentCount() - before, 1);
    EXPECT_NEAR(Component(cIRCartridge::kBarFillId)->GetCornerUV(2)->x, 0.118182f, 1e-5f);

    clock.Advance(1.0 / 60.0);
    // Changes no count. It only gives the loading a chance to draw, and with a frame's time gone
    // by, the waiting 44 appears.
    progress.KeepAlive();
    EXPECT_EQ(Device().PresentCount() - before, 2);
    EXPECT_NEAR(Component(cIRCartridge::kBarFillId)->GetCornerUV(2)->x, 0.9f, 1e-5f);

    // Two more steps make 46, again with no time passing, so they stay undrawn until the join.
    progress.Raise();
    progress.Raise();
    loading.Join();
    EXPECT_EQ(Device().PresentCount() - before, 3) << "the join shows the count no frame showed yet";
    EXPECT_EQ(loading.GetFramesDrawn(), 3);
    EXPECT_NEAR(Component(cIRCartridge::kBarFillId)->GetCornerUV(2)->x, 0.936364f, 1e-5f);
    // A whole second would make a frame due if loading were still attached to the progress.
    clock.Advance(1.0);
    progress.Raise();
    EXPECT_EQ(Device().PresentCount() - before, 3) << "no frames after the join";
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, AStageOfTwoSecondsIsDrawnAtTheDisplayRateWhileItsFileWorkRunsOffThread)
{
    m_screen.Start();
    SleepDrivenClock clock;
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cLoadingThread loading;
    loading.SetRefreshRate(60);
    ASSERT_TRUE(loading.StartLoading(&m_screen, video, progress));
    progress.Set(5);
    // Read after Set, so a frame drawn for that step is not counted as part of the stage.
    const int before = Device().PresentCount();
    const double start = clock.Seconds();
    std::thread::id workThread;
    progress.RunOffThread([&] {
        workThread = std::this_thread::get_id();
        // Two seconds of the loading clock; a loop that never lets the clock move fails
        // here after a while instead of hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The worker sleeps in real time, which leaves the test clock alone. The clock can only
        // move through the sleeps of the loading code, so the wait ends only if that code keeps
        // running beside the work.
        while (clock.Seconds() - start < 2.0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    });
    const double elapsed = clock.Seconds() - start;
    const int frames = Device().PresentCount() - before;
    ASSERT_GE(elapsed, 2.0);
    // Two seconds at 60 frames a second would be 120 frames. The lower bound asks for half of
    // that, and the upper one allows two more than the rate gives, 122 for exactly 2.0 s.
    EXPECT_GE(frames, 60);
    // At the display's rate, not as fast as the loop can go.
    EXPECT_LE(frames, static_cast<int>(elapsed * 60.0) + 2);
    EXPECT_NE(workThread, std::this_thread::get_id());
    // The device must not be called from the worker, whatever the file work does there.
    EXPECT_EQ(Device().GetForeignThreadCalls(), 0);
    loading.Join();
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, PreloadedPicturesAreDecodedOffThreadAndMadeOnTheDevicesThread)
{
    WritePicture("data/MainMenu/changeplayer.png", 100, 50);
    WritePicture("data/ui/map0.png", 64, 64);
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cTextureGroup group;
    {
        // The inner block ends the loading object before the counts are read, while the group and
        // the progress live on.
        cLoadingThread loading;
        ASSERT_TRUE(loading.StartLoading(&m_screen, video, progress));
        LoadPreloadTextures(group, progress);
        // The progress starts fresh here, so the 37 steps come from the preload alone.
        EXPECT_EQ(progress.Get(), 37);
    }
    EXPECT_EQ(Device().GetForeignThreadCalls(), 0);
    // Only two of the pictures exist on disk, so the count includes entries whose file is missing.
    EXPECT_EQ(group.GetCount(), 232);
    // In the order of the runs: the first picture of the first run comes first.
    ASSERT_NE(group.GetAt(0)->GetName(), nullptr);
    EXPECT_EQ(std::wstring(group.GetAt(0)->GetName()), L"data/MainMenu/changeplayer.png");
    cTexture* map = group.Find(L"data/ui/map0.png");
    EXPECT_NE(map->GetD3DTexture(), 0u);
    EXPECT_EQ(map->GetSize().x, 64.0f);
    // 100 x 50 goes up to powers of two, as a picture loaded on one thread does.
    EXPECT_EQ(group.GetAt(0)->GetSize().x, 128.0f);
    // The texture grows from 100 to 128, but the picture's own width is kept beside it.
    EXPECT_EQ(group.GetAt(0)->GetImageWidth(), 100);
    // The missing ones are reported (from the device's thread, where the log is written).
    EXPECT_TRUE(m_log.Contains("--->Error in file: cTexture, on line:96"));
    group.ReleaseAll();
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, TheWindowsMessagesAreAnsweredWhileLoadingAndAQuitWaitsForTheMainLoop)
{
    plat::MessagePump pump;
    std::vector<plat::WindowMessageType> seen;
    // Notes what reaches the window procedure, to show which messages are passed on and in what
    // order.
    pump.SetWindowProc([&](const plat::WindowMessage& msg) {
        seen.push_back(msg.type);
        return std::intptr_t{0};
    });
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cLoadingThread loading;
    loading.SetMessagePump(&pump);
    ASSERT_TRUE(loading.StartLoading(&m_screen, video, progress));
    pump.PostMessage(plat::WindowMessage{plat::WindowMessageType::Paint, 0, 0});
    // The quit sits between two ordinary messages, so the test also shows that the one behind it
    // is still delivered.
    pump.PostQuitMessage(3);
    pump.PostMessage(plat::WindowMessage{plat::WindowMessageType::Move, 0, 0});
    // The work is empty; the call is there because waiting for it is where the messages get
    // handled.
    progress.RunOffThread([] {});
    EXPECT_EQ(seen, (std::vector<plat::WindowMessageType>{plat::WindowMessageType::Paint,
                                                          plat::WindowMessageType::Move}));
    EXPECT_TRUE(progress.IsCancelled()) << "the rest of the load is not read";
    plat::WindowMessage msg;
    EXPECT_FALSE(pump.PeekMessage(msg)) << "the quit is held while loading";
    // Joining puts the held quit back into the pump. Its wParam is still the exit code 3 given
    // when it was posted.
    loading.Join();
    ASSERT_TRUE(pump.PeekMessage(msg));
    EXPECT_EQ(msg.type, plat::WindowMessageType::Quit);
    EXPECT_EQ(msg.wParam, 3u);
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, AQuitWhileLoadingLeavesThePicturesLeftUnread)
{
    WritePicture("data/MainMenu/changeplayer.png", 100, 50);
    plat::MessagePump pump;
    pump.SetWindowProc([](const plat::WindowMessage&) { return std::intptr_t{0}; });
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cTextureGroup group;
    {
        cLoadingThread loading;
        loading.SetMessagePump(&pump);
        ASSERT_TRUE(loading.StartLoading(&m_screen, video, progress));
        // Posted before the preload starts, so the quit is already waiting when the first pictures
        // are due.
        pump.PostQuitMessage(0);
        LoadPreloadTextures(group, progress);
    }
    EXPECT_TRUE(progress.IsCancelled());
    // Nothing is added to the group, not even the picture that does exist on disk.
    EXPECT_EQ(group.GetCount(), 0);
    group.ReleaseAll();
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, WithoutTargetOrVideoNothingStarts)
{
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cLoadingThread loading;
    // Target and video are checked one after the other, each with its own log entry, so the two
    // calls leave out one of them at a time.
    EXPECT_FALSE(loading.StartLoading(nullptr, video, progress));
    EXPECT_TRUE(m_log.Contains("--->Error in file: cIRCartridge, on line:33"));
    EXPECT_FALSE(loading.StartLoading(&m_screen, nullptr, progress));
    EXPECT_TRUE(m_log.Contains("--->Error in file: cIRCartridge, on line:38"));
    EXPECT_FALSE(loading.IsRunning());
    const int before = Device().PresentCount();
    // With no loading started, the progress has no screen to draw to and merely takes the new
    // count.
    progress.Set(5);
    EXPECT_EQ(Device().PresentCount(), before);
    // The file work then runs where it is asked for.
    std::thread::id workThread;
    progress.RunOffThread([&] { workThread = std::this_thread::get_id(); });
    EXPECT_EQ(workThread, std::this_thread::get_id());
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, AFailedPresentIsReportedAndTheNextFrameGoesOn)
{
    std::string debug;
    // The sink captures a local string by reference, so it is removed again before the string goes
    // out of scope.
    plat::SetDebugOutputSink([&](std::string_view text) { debug += text; });
    // Only the next present fails. Of the two progress events the first logs the error and the
    // second draws normally, which leaves one error in all.
    Device().SimulatePresentFailures(1);
    m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, 2);
    m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, 3);
    plat::SetDebugOutputSink(nullptr);
    EXPECT_EQ(m_log.ErrorsFrom("cIRCartridge"), 1);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cIRCartridge, on line:329"));
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with the prefix.
    EXPECT_EQ(debug.rfind("Direct3D Error: ", 0), 0u) << debug;
}

} // namespace
