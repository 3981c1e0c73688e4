// The play-through's sight check on a drawn frame: what covers a pressed component, where a
// drag drops, and presses no pointer can reach.
#include "game/app/playthrough/cSightCheck.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/app/cFramework.h"
#include "game/app/mainWindow.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/os/Clock.h"
#include "platform/os/GameWindow.h"
#include "support/GameStateReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kScene = 4100;
constexpr int kAbove = 4200;
constexpr int kBackground = 1;
constexpr int kSpot = 2;
constexpr int kLayer = 3;
constexpr int kHeld = 4;
constexpr int kOver = 5;

// The framework drawing on a recording adapter, with a scene group (a background and a hot
// spot in the middle of the screen) and a group shown above it that takes no press.
class SightCheck : public ::testing::Test {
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
        plat::RecordingGfxAdapter::Config config;
        config.desktop = {1280, 1024, 60, plat::PixelFormat::X8R8G8B8};
        config.modes = {{1024, 768, 60, plat::PixelFormat::X8R8G8B8}, {1280, 1024, 60, plat::PixelFormat::X8R8G8B8}};
        plat::SetGfxAdapter(std::make_shared<plat::RecordingGfxAdapter>(config));
        cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
        const plat::Vec2 client = graphics.GetWindowClientSize();
        m_window = plat::GameWindow::CreateVirtual(0, 0, static_cast<int>(client.x), static_cast<int>(client.y));
        ASSERT_TRUE(graphics.Init(m_window.get(), false));
        m_framework = cFramework::Instance();
        m_framework->SetUnchangedFramesSkipped(false);
        cGUIManager* gui = cGUIManager::Instance();
        gui->AddGroup(kScene);
        gui->ShowGroup(kScene);
        // Above it, a group that lets presses through to the scene, as the remark bar does.
        gui->AddGroup(kAbove);
        gui->ShowGroup(kAbove);
        gui->SetPassesInputThrough(kAbove, true);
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

    // A flat picture from the pixel (left, top), w x h pixels, of the colour's alpha.
    static cWindow* Picture(int group, int id, int left, int top, int w, int h, float alpha = 1.0f)
    {
        cWindow* window = cGUIManager::Instance()->AddWindow(group);
        window->Init(0, id, nullptr, pixelToWorld(left, top), pixelSizeToWorld(w, h));
        window->SetAlpha(alpha);
        return window;
    }
    static void Background() { Picture(kScene, kBackground, 0, 0, 1024, 768); }
    // 60 x 60 round the middle of the screen (512, 384).
    static cHotlink* Spot()
    {
        cHotlink* spot = cGUIManager::Instance()->AddHotlink(kScene);
        spot->Init(0, kSpot, pixelToWorld(482, 354), pixelSizeToWorld(60, 60));
        spot->SetClickEvent(1);
        return spot;
    }
    static Vec2 Middle() { return pixelToWorld(512, 384); }

    // The frame after the pictures were asked for keeps them.
    void DrawKept()
    {
        cSightCheck::KeepNextFrame();
        m_clock.Advance(0.02);
        m_framework->Frame();
    }

    // The check's finding holds the expected words, or is empty where none are expected.
    static void ExpectFinding(const std::string& finding, const char* expected)
    {
        if (*expected)
            EXPECT_NE(finding.find(expected), std::string::npos) << finding;
        else
            EXPECT_EQ(finding, "");
    }

    plat::FakeClock m_clock;
    std::unique_ptr<plat::GameWindow> m_window;
    cFramework* m_framework = nullptr;
};

// A hot spot has no picture: what is drawn before it in its group is what it lies on; a large
// picture drawn after it lies over it, as a shadow or an overlay over the scene would.
TEST_F(SightCheck, AHotSpotIsCoveredByALargeOpaquePictureDrawnAfterIt)
{
    struct Case {
        const char* what;
        int layerGroup;    // 0: no layer
        bool layerFirst;   // the layer added before the spot
        int size;          // the layer's side, pixels, round the middle
        float alpha;
        const char* finding; // empty: seen
    };
    const Case cases[] = {
        {"on the background alone", 0, false, 0, 1.0f, ""},
        {"under a large opaque layer of its group", kScene, false, 600, 1.0f, "covered there by picture a flat quad (component 3 of group 4100)"},
        {"under the same layer made faint", kScene, false, 600, 0.3f, ""},
        {"on the same layer drawn before it", kScene, true, 600, 1.0f, ""},
        {"under a small mark of its group", kScene, false, 80, 1.0f, ""},
        {"under an opaque picture of a group above", kAbove, false, 80, 1.0f, "covered there by picture a flat quad (component 3 of group 4200)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Background();
        const int corner = 512 - c.size / 2, top = 384 - c.size / 2;
        if (c.layerGroup && c.layerFirst)
            Picture(c.layerGroup, kLayer, corner, top, c.size, c.size, c.alpha);
        cHotlink* spot = Spot();
        if (c.layerGroup && !c.layerFirst)
            Picture(c.layerGroup, kLayer, corner, top, c.size, c.size, c.alpha);
        DrawKept();
        ExpectFinding(cSightCheck::Check(Middle(), spot), c.finding);
    }
}

// A press at a pixel reaches the spot and a picture over the whole screen drawn after it that
// takes no press: that picture lies over the scene, as a shadow would, and hides the spot.
TEST_F(SightCheck, APictureOverTheWholeScreenHidesTheSpotsAPixelPressReaches)
{
    struct Case {
        const char* what;
        int size;
        float alpha;
        const char* finding;
    };
    const Case cases[] = {
        {"an opaque picture over the screen", 1200, 1.0f,
         "the press at (512, 384) meets component 2 of group 4100, covered there by picture a flat quad (component 3 of group 4100)"},
        {"the same picture faint", 1200, 0.3f, ""},
        {"a smaller picture over the spot", 400, 1.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Background();
        Spot();
        Picture(kScene, kLayer, 512 - c.size / 2, 384 - c.size / 2, c.size, c.size, c.alpha);
        DrawKept();
        ExpectFinding(cSightCheck::Check(Middle(), nullptr), c.finding);
    }
}

// A press or release no pointer can make: beyond an edge of the window.
TEST_F(SightCheck, APressOrAReleaseOffTheScreenFails)
{
    Background();
    cHotlink* spot = Spot();
    DrawKept();
    struct Case {
        int x, y;
        bool on;
    };
    for (const Case& c : {Case{512, 384, true}, Case{704, -4, false}, Case{-3, 300, false}, Case{1024, 300, false},
                          Case{512, 768, false}, Case{0, 0, true}, Case{1023, 767, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const Vec2 point = pixelToWorld(c.x, c.y);
        EXPECT_EQ(cSightCheck::OnScreen(point), c.on);
        if (c.on)
            continue;
        const std::string at = "at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") is off the screen";
        EXPECT_NE(cSightCheck::Check(point, spot).find("the press " + at), std::string::npos);
        EXPECT_NE(cSightCheck::Check(point, nullptr).find("the press " + at), std::string::npos);
        EXPECT_NE(cSightCheck::CheckRelease(point, {}).find("the release " + at), std::string::npos);
    }
}

// The dragged piece, large enough to be a layer over the spot, has moved with the pointer since
// the press: it lies over the spot it is dropped on and is looked through. A picture of a group
// above that hides the spot is not, nor a large picture of the scene that lay there all along.
TEST_F(SightCheck, ADragDropsOnlyWhereAPlayerSeesTheSpot)
{
    struct Case {
        const char* what;
        int pressedAt;  // the y of the piece's middle at the press, on the diagonal through the screen's middle
        bool coveredAbove;
        const char* finding;
    };
    const Case cases[] = {
        {"the piece carried over the spot", 200, false, ""},
        {"the spot under an opaque picture above", 200, true,
         "the release at (512, 384) meets component 2 of group 4100, covered there by picture a flat quad (component 5 of group 4200)"},
        {"a piece that stayed over the spot", 384, false,
         "the release at (512, 384) meets component 2 of group 4100, covered there by picture a flat quad (component 4 of group 4100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Background();
        Spot();
        // Taking no press while it is carried, as a scene's carried copy of a piece.
        cWindow* piece = Picture(kScene, kHeld, c.pressedAt * 4 / 3 - 150, c.pressedAt - 150, 300, 300);
        piece->SetEnabled(false);
        cSightCheck::sPlaces atPress;
        cSightCheck::NotePlaces(atPress);
        piece->SetPosition(pixelToWorld(512 - 150, 384 - 150));
        if (c.coveredAbove)
            Picture(kAbove, kOver, 412, 284, 200, 200)->SetEnabled(false); // takes no press
        DrawKept();
        ExpectFinding(cSightCheck::CheckRelease(Middle(), atPress), c.finding);
    }
}

} // namespace
