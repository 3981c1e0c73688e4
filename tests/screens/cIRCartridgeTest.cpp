#include "ShellTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/screens/cIRCartridge.h"
#include "game/screens/cLoadingThread.h"
#include "game/uikit/cLoadingProgress.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>

using namespace shelltest;

namespace {

// The loading screen over a data folder with its bar pictures (the empty bar 400 x 40).
class LoadingScreenTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        WritePicture("data/Branding/loading.png", 400, 40);
        WritePicture("data/Branding/loading1.png", 400, 40, 0xFFCC9933u);
        m_screen.Init();
    }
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
            std::string kind = call.substr(0, call.find(' '));
            if (kind == "DrawTriangles" || kind == "DrawUserTriangles")
                kind = "draw";
            else if (kind != "BeginScene" && kind != "Clear" && kind != "EndScene" && kind != "Present")
                continue;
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
    for (const sCase& c : {sCase{1, 0.118182f}, sCase{44, 0.9f}, sCase{46, 0.936364f}}) {
        SCOPED_TRACE(c.steps);
        m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, c.steps);
        iGUIComponent* fill = Component(cIRCartridge::kBarFillId);
        EXPECT_FLOAT_EQ(fill->GetAlpha(), 1.0f);
        EXPECT_NEAR(fill->GetCornerUV(0)->x, 0.1f, 1e-6f);
        EXPECT_NEAR(fill->GetCornerUV(1)->x, 0.1f, 1e-6f);
        EXPECT_NEAR(fill->GetCornerUV(2)->x, c.end, 1e-5f);
        EXPECT_NEAR(fill->GetCornerUV(3)->x, c.end, 1e-5f);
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

TEST_F(LoadingScreenTest, TheLoadingThreadDrawsAFrameAtEveryRaiseOnTheBuildingThread)
{
    m_screen.Start();
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cLoadingThread loading;
    ASSERT_TRUE(loading.StartLoading(&m_screen, video, progress));
    const int before = Device().PresentCount();
    progress.Set(1);
    progress.Set(1); // no step further: nothing new to show
    for (int i = 0; i < 45; ++i)
        progress.Raise();
    EXPECT_EQ(progress.Get(), 46);
    EXPECT_EQ(Device().PresentCount() - before, 46);
    EXPECT_EQ(loading.GetFramesDrawn(), 46);
    EXPECT_NEAR(Component(cIRCartridge::kBarFillId)->GetCornerUV(2)->x, 0.936364f, 1e-5f);

    loading.Join();
    progress.Raise();
    EXPECT_EQ(Device().PresentCount() - before, 46) << "no frames after the join";
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, WithoutTargetOrVideoNothingStarts)
{
    cLibtheoraPlayer* video = resourceManager::Instance().CreateVideo();
    cLoadingProgress progress;
    cLoadingThread loading;
    EXPECT_FALSE(loading.StartLoading(nullptr, video, progress));
    EXPECT_TRUE(m_log.Contains("--->Error in file: cIRCartridge, on line:33"));
    EXPECT_FALSE(loading.StartLoading(&m_screen, nullptr, progress));
    EXPECT_TRUE(m_log.Contains("--->Error in file: cIRCartridge, on line:38"));
    EXPECT_FALSE(loading.IsRunning());
    const int before = Device().PresentCount();
    progress.Set(5);
    EXPECT_EQ(Device().PresentCount(), before);
    resourceManager::Instance().Release(video);
}

TEST_F(LoadingScreenTest, AFailedPresentIsReportedAndTheNextFrameGoesOn)
{
    std::string debug;
    plat::SetDebugOutputSink([&](std::string_view text) { debug += text; });
    Device().SimulatePresentFailures(1);
    m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, 2);
    m_screen.OnEvent(EVT_LOADING_PROGRESS, nullptr, 3);
    plat::SetDebugOutputSink(nullptr);
    EXPECT_EQ(m_log.ErrorsFrom("cIRCartridge"), 1);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cIRCartridge, on line:329"));
    EXPECT_EQ(debug.rfind("Direct3D Error: ", 0), 0u) << debug;
}

} // namespace
