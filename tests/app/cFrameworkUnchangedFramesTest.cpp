#include "game/app/cFramework.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GlGuiScope.h"
#include "game/app/frameworkEventIds.h"
#include "game/app/mainWindow.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/gfx/RecordingGfxDevice.h"
#include "platform/os/Clock.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessagePump.h"
#include "support/GameStateReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kGroup = 4100;

int& RenderPlainCount()
{
    static int count = 0;
    return count;
}

void CountRenderPlain(int eventId, void*, int)
{
    if (eventId == EVT_RENDER_PLAIN)
        ++RenderPlainCount();
}

// The framework over the engine's graphics on a recording adapter (1024 x 768 in a window on a
// larger desktop), with one shown group holding a flat window and a textured one.
class UnchangedFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetSleepFunction([](uint32_t) {});
        testsupport::ResetGameState();
        cFramework::Reset();
        cGUIManager::Reset();
        cScreenGeometry::Reset();
        cEventQueue& queue = cEventQueue::Instance();
        queue.Reset();
        queue.AddListener(&FrameworkEventListener);
        queue.AddListener(&CountRenderPlain);
        RenderPlainCount() = 0;

        plat::RecordingGfxAdapter::Config config;
        config.desktop = {1280, 1024, 60, plat::PixelFormat::X8R8G8B8};
        config.modes = {{1024, 768, 60, plat::PixelFormat::X8R8G8B8}, {1280, 1024, 60, plat::PixelFormat::X8R8G8B8}};
        m_adapter = std::make_shared<plat::RecordingGfxAdapter>(config);
        plat::SetGfxAdapter(m_adapter);
        cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
        const plat::Vec2 client = graphics.GetWindowClientSize();
        m_window = plat::GameWindow::CreateVirtual(0, 0, static_cast<int>(client.x), static_cast<int>(client.y));
        ASSERT_TRUE(graphics.Init(m_window.get(), false));

        cGUIManager* gui = cGUIManager::Instance();
        gui->AddGroup(kGroup);
        gui->ShowGroup(kGroup);
        flat = gui->AddWindow(kGroup);
        flat->Init(0, 1, nullptr, Vec2 {-0.3f, 0.3f}, Vec2 {0.2f, 0.2f});
        picture = resourceManager::Instance().CreateTexture();
        ASSERT_TRUE(picture->Create(4, 4, plat::PixelFormat::A8R8G8B8));
        textured = gui->AddWindow(kGroup);
        textured->Init(0, 2, picture, Vec2 {0.1f, 0.3f}, Vec2 {0.2f, 0.2f});
        framework = cFramework::Instance();
    }

    void TearDown() override
    {
        cFramework::Reset();
        cGUIManager::Reset();
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        plat::SetGfxAdapter(nullptr);
        cScreenGeometry::Reset();
        cEventQueue::Instance().Reset();
        testsupport::ResetGameState();
        plat::SetSleepFunction(nullptr);
    }

public:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.Advance(0.02);
            framework->Frame();
        }
    }

    plat::RecordingGfxDevice& Device() { return *m_adapter->LastDevice(); }
    int Presents() { return Device().PresentCount(); }

    plat::FakeClock clock;
    std::shared_ptr<plat::RecordingGfxAdapter> m_adapter;
    std::unique_ptr<plat::GameWindow> m_window;
    cFramework* framework = nullptr;
    cWindow* flat = nullptr;
    cWindow* textured = nullptr;
    cTexture* picture = nullptr;
};

TEST_F(UnchangedFrames, AreNeitherDrawnNorPresentedWhileTheLogicRunsOn)
{
    Frames(1);
    ASSERT_EQ(Presents(), 1);
    const size_t draws = Device().Draws().size();
    ASSERT_GE(draws, 1u);

    Frames(5);
    EXPECT_EQ(Presents(), 1);
    EXPECT_EQ(Device().Draws().size(), draws) << "nothing drawn";
    EXPECT_EQ(framework->GetUnchangedFrameCount(), 5);
    EXPECT_EQ(RenderPlainCount(), 6) << "the pages hear of every frame";

    framework->SetUnchangedFramesSkipped(false);
    Frames(2);
    EXPECT_EQ(Presents(), 3) << "every frame drawn when asked";
}

TEST_F(UnchangedFrames, EveryChangeToThePictureIsDrawnAndPresented)
{
    struct Case {
        const char* what;
        std::function<void(UnchangedFrames&)> change;
        std::function<void(UnchangedFrames&)> prepare = nullptr;
    };
    const uint32_t texel = 0xFF00FF00u;
    const Case cases[] = {
        {"a window coloured", [](UnchangedFrames& t) { t.flat->SetColour(1.0f, 0.0f, 0.0f); }},
        {"a window faded", [](UnchangedFrames& t) { t.flat->SetAlpha(0.5f); }},
        {"a window moved",
         [](UnchangedFrames& t) {
             t.flat->SetPosition(Vec2 {-0.31f, 0.3f});
         }},
        {"a group hidden", [](UnchangedFrames&) { cGUIManager::Instance()->HideGroup(kGroup); }},
        {"a picture uploaded again (a video's next frame)",
         [texel](UnchangedFrames& t) {
             t.picture->UpdatePixels({0, 0, 1, 1}, &texel, 4);
         }},
        {"a render target drawn again that a window shows",
         [](UnchangedFrames& t) {
             const cRenderTargetTexture* target = cDirect3D9Graphics::Instance().GetTransitionTarget();
             t.Device().ColorFill(target->GetSurface(), nullptr, 0xFF123456u);
         },
         [](UnchangedFrames& t) {
             cRenderTargetTexture* target = cDirect3D9Graphics::Instance().GetTransitionTarget();
             ASSERT_TRUE(target && target->IsCreated());
             t.textured->SetTexture(target);
         }},
        {"the window exposed",
         [](UnchangedFrames&) {
             WndProc({plat::WindowMessageType::Paint, 0, 0});
         }},
        {"the window resized or restored",
         [](UnchangedFrames&) {
             WndProc({plat::WindowMessageType::Size, plat::kSizeRestored, plat::MakeLParam(1024, 768)});
         }},
        {"the game activated again",
         [](UnchangedFrames&) {
             WndProc({plat::WindowMessageType::ActivateApp, 1, 0});
         }},
        {"the back buffer drawn on by someone else (the loading screen)",
         [](UnchangedFrames& t) { t.Device().ColorFill(t.Device().GetBackBuffer(), nullptr, 0xFF000000u); }},
        {"a transition captured", [](UnchangedFrames&) { cEventQueue::Instance().Post(EVT_SCENE_TRANSITION); }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.prepare)
            c.prepare(*this);
        Frames(2);
        const int before = Presents();
        c.change(*this);
        Frames(1);
        EXPECT_EQ(Presents(), before + 1) << c.what;
        // A captured frame draws differently from the plain one after it.
        Frames(2);
        const int settled = Presents();
        Frames(2);
        EXPECT_EQ(Presents(), settled) << c.what << ": unchanged again after it";
    }
}

TEST_F(UnchangedFrames, APictureThatKeepsChangingIsDrawnWithoutSigningFirstUntilItStops)
{
    Frames(1);
    const auto moveAndFrame = [this](int count) {
        for (int i = 0; i < count; ++i) {
            flat->SetPosition(Vec2 {-0.3f + 0.01f * static_cast<float>(Presents()), 0.3f});
            Frames(1);
        }
    };
    const int presents = Presents();
    const long signedBefore = framework->GetSignedFirstCount();
    moveAndFrame(3 * cFrameSigning::kStreak);
    EXPECT_EQ(Presents(), presents + 3 * cFrameSigning::kStreak) << "every moved frame drawn";
    // The first frame drawn began the streak.
    EXPECT_EQ(framework->GetSignedFirstCount() - signedBefore, cFrameSigning::kStreak - 1)
        << "signed first only until the streak of changes";

    // Standing still: one frame drawn in vain, then the frames are signed and left out again.
    const long unchanged = framework->GetUnchangedFrameCount();
    Frames(5);
    EXPECT_EQ(Presents(), presents + 3 * cFrameSigning::kStreak + 1);
    EXPECT_EQ(framework->GetUnchangedFrameCount() - unchanged, 4);

    // A change between still frames is drawn at once.
    flat->SetAlpha(0.5f);
    Frames(1);
    EXPECT_EQ(Presents(), presents + 3 * cFrameSigning::kStreak + 2);
    Frames(2);
    EXPECT_EQ(Presents(), presents + 3 * cFrameSigning::kStreak + 2);
}

} // namespace

namespace {

// What a play-through's checkpoint reads: the whole back buffer.
std::vector<uint32_t> BackBuffer(plat::GfxDevice& device)
{
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(device.ReadPixels(device.GetBackBuffer(), {0, 0, 1024, 768}, pixels));
    return pixels;
}

TEST(UnchangedFramesOnGl, ACheckpointAfterIdleFramesReadsTheLastPicture)
{
    plat::SetSleepFunction([](uint32_t) {});
    plat::FakeClock clock;
    GlGuiScope gl;
    ASSERT_EQ(gl.Open(L"idle frames", 16), "");
    cFramework::Reset();
    cGUIManager::Reset();
    cGUIManager* gui = cGUIManager::Instance();
    gui->AddGroup(kGroup);
    gui->ShowGroup(kGroup);
    cWindow* square = gui->AddWindow(kGroup);
    square->Init(0, 1, nullptr, Vec2 {-0.1f, 0.1f}, Vec2 {0.2f, 0.2f});
    square->SetColour(1.0f, 0.0f, 0.0f);
    cFramework* framework = cFramework::Instance();
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(0.02);
            framework->Frame();
        }
    };
    const size_t centre = 384 * 1024 + 512;

    frames(1);
    const std::vector<uint32_t> drawn = BackBuffer(gl.Device());
    ASSERT_EQ(drawn[centre], 0xFFFF0000u);
    frames(4);
    EXPECT_EQ(framework->GetUnchangedFrameCount(), 4);
    EXPECT_TRUE(BackBuffer(gl.Device()) == drawn) << "the skipped frames left the picture as it was drawn";

    square->SetColour(0.0f, 0.0f, 1.0f);
    frames(1);
    EXPECT_EQ(framework->GetUnchangedFrameCount(), 4);
    EXPECT_EQ(BackBuffer(gl.Device())[centre], 0xFF0000FFu);

    cFramework::Reset();
    cGUIManager::Reset();
    plat::SetSleepFunction(nullptr);
}

} // namespace
