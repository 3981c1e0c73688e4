// The play-through's sight check on a drawn frame: what covers a pressed component, where a
// drag drops, presses no pointer can reach, presses on hidden copies of a drawn picture, and
// presses on what is not shown at all.
#include "game/app/playthrough/cSightCheck.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/app/cFramework.h"
#include "game/app/mainWindow.h"
#include "platform/gfx/CpuImage.h"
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
constexpr int kPanel = 4300;
constexpr int kBackground = 1;
constexpr int kSpot = 2;
constexpr int kLayer = 3;
constexpr int kHeld = 4;
constexpr int kOver = 5;
constexpr int kTwin = 6;
constexpr int kCopy = 7;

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

    // A 64 x 64 picture named figurine.png: its left half transparent, its right half opaque.
    static cTexture* Figurine()
    {
        cTexture* texture = resourceManager::Instance().CreateTexture();
        EXPECT_TRUE(texture->Create(64, 64, plat::PixelFormat::A8R8G8B8));
        plat::CpuImage image = plat::CpuImage::Make(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                image.SetArgb(x, y, x < 32 ? 0x00000000u : 0xFFC08040u);
        EXPECT_TRUE(texture->UpdatePixels({0, 0, 64, 64}, image.pixels.data(), image.Pitch()));
        texture->SetName(L"figurine.png");
        return texture;
    }
    // The picture at the pixel (left, top) of the scene group, at its own size.
    static cWindow* Shown(cTexture* picture, int id, int left, int top)
    {
        cWindow* window = cGUIManager::Instance()->AddWindow(kScene);
        window->Init(0, id, picture, pixelToWorld(left, top), pixelSizeToWorld(64, 64));
        return window;
    }
    // A pressable copy of the picture that draws nothing, taking presses by its pixels.
    static cWindow* HiddenCopy(cTexture* picture, int id, int left, int top)
    {
        cWindow* copy = Shown(picture, id, left, top);
        copy->SetVisible(false);
        copy->SetPixelHitTest(true, 0.0f);
        copy->SetClickEvent(1);
        return copy;
    }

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

// A hidden copy at the pixel (400, 300) takes presses for a twin that draws the same picture,
// maybe moved: pressed where the twin does not show that picture, a player presses what they
// cannot see. Copies sharing a picture that nothing shows are a hit shape and pass.
TEST_F(SightCheck, APressOnAHiddenCopyOfAPictureLandsOnItsDrawnTwin)
{
    struct Case {
        const char* what;
        int twinLeft;   // -1: no twin; the copy's picture is a hit shape shared with a second copy
        float twinAlpha;
        int pressX;     // on the copy's opaque half, at y 332
        const char* finding;
    };
    const Case cases[] = {
        {"the twin drawn over the copy", 400, 1.0f, 440, ""},
        {"the twin moved, pressed where both show", 416, 1.0f, 456, ""},
        {"the twin moved, pressed on the copy alone", 416, 1.0f, 440,
         "draws nothing there: its picture figurine.png is drawn by component 6 of group 4100 with that point at (456, 332), 16 px away"},
        {"the twin far off", 700, 1.0f, 440,
         "draws nothing there: its picture figurine.png is drawn by component 6 of group 4100 with that point at (740, 332), 300 px away"},
        {"the twin too faint to see", 400, 0.3f, 440,
         "draws nothing there: its picture figurine.png is not shown; component 6 of group 4100 has it"},
        {"copies of a hit shape", -1, 1.0f, 440, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Background();
        cTexture* figurine = Figurine();
        if (c.twinLeft >= 0)
            Shown(figurine, kTwin, c.twinLeft, 300)->SetAlpha(c.twinAlpha);
        else
            HiddenCopy(figurine, kTwin, 600, 300);
        cWindow* copy = HiddenCopy(figurine, kCopy, 400, 300);
        DrawKept();
        const Vec2 point = pixelToWorld(c.pressX, 332);
        ASSERT_TRUE(copy->IsMouseOver(point.x, point.y));
        const std::string at = "(" + std::to_string(c.pressX) + ", 332)";
        const std::string pressed = cSightCheck::Check(point, copy);
        const std::string pixel = cSightCheck::Check(point, nullptr);
        const std::string released = cSightCheck::CheckRelease(point, {});
        ExpectFinding(pressed, c.finding);
        ExpectFinding(pixel, c.finding);
        ExpectFinding(released, c.finding);
        if (!*c.finding)
            continue;
        EXPECT_EQ(pressed.rfind("component 7 of group 4100 pressed at " + at + " draws nothing there", 0), 0u) << pressed;
        EXPECT_EQ(pixel.rfind("the press at " + at + " meets component 7 of group 4100, which draws", 0), 0u) << pixel;
        EXPECT_EQ(released.rfind("the release at " + at + " meets component 7 of group 4100, which draws", 0), 0u)
            << released;
    }
}

// A named component is pressed only while a player sees it: its group shown and visible, its
// picture drawn. A hidden or transparent one that is enabled and reacts to the press is a press
// area in place of what the scene draws there; a hot spot has no picture of its own to hide.
TEST_F(SightCheck, APressOnAComponentThatIsNotShownFails)
{
    struct Case {
        const char* what;
        bool groupOnStack;
        bool groupVisible;
        bool visible;
        float alpha;
        bool enabled;
        bool reacts;
        const char* finding;
    };
    const Case cases[] = {
        {"shown", true, true, true, 1.0f, true, true, ""},
        {"shown, taking no press", true, true, true, 1.0f, false, false, ""},
        {"its group hidden", false, true, true, 1.0f, true, true,
         "component 7 of group 4300 pressed at (440, 332) is not shown: its group is not among the shown groups"},
        {"its group shown but made invisible", true, false, true, 1.0f, true, true,
         "component 7 of group 4300 pressed at (440, 332) is not shown: its group is shown but made invisible"},
        {"hidden and disabled", true, true, false, 1.0f, false, true,
         "component 7 of group 4300 pressed at (440, 332) is not shown: it is hidden and disabled"},
        {"transparent, reacting to no press", true, true, true, 0.0f, true, false,
         "component 7 of group 4300 pressed at (440, 332) is not shown: it is fully transparent and reacts to no press"},
        {"a hidden press area", true, true, false, 1.0f, true, true, ""},
        {"a transparent press area", true, true, true, 0.0f, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Background();
        cGUIManager* gui = cGUIManager::Instance();
        gui->AddGroup(kPanel);
        if (c.groupOnStack)
            gui->ShowGroup(kPanel);
        gui->FindGroup(kPanel)->SetVisible(c.groupVisible);
        cWindow* panel = gui->AddWindow(kPanel);
        panel->Init(0, kCopy, Figurine(), pixelToWorld(400, 300), pixelSizeToWorld(64, 64));
        panel->SetVisible(c.visible);
        panel->SetAlpha(c.alpha);
        panel->SetEnabled(c.enabled);
        if (c.reacts)
            panel->SetClickEvent(1);
        DrawKept();
        ExpectFinding(cSightCheck::Check(pixelToWorld(440, 332), panel), c.finding);
    }
}

// A hot spot has no picture: hidden or transparent, what a player aims at is what its group
// draws there.
TEST_F(SightCheck, AHiddenOrTransparentHotSpotIsPressedOnWhatItsGroupDraws)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "transparent");
        TearDown();
        SetUp();
        Background();
        cHotlink* spot = Spot();
        spot->SetAlpha(0.0f);
        spot->SetVisible(!hidden);
        spot->SetEnabled(false);
        DrawKept();
        EXPECT_EQ(cSightCheck::Check(Middle(), spot), "");
    }
}

// What takes a press must show most of its picture, or of where it takes the press without
// one: a button or a hot spot under a
// picture that takes no press for it fails, named with how much lies under what; a faint or
// small cover, one that takes the press itself, a spot in sight that sends the same press, a picture the spot lies on, a hidden copy's drawn twin and a backdrop over the
// whole screen pass, and so does what takes no press.
TEST_F(SightCheck, WhatTakesAPressLyingMostlyCoveredFails)
{
    enum class Kind { Button, Spot, Copy, Backdrop };
    struct Case {
        const char* what;
        Kind kind;
        bool enabled;
        int coverGroup; // 0: none
        bool coverFirst;
        int coverLeft, coverTop, coverSize; // pixels
        float coverAlpha;
        const char* finding;
        bool coverTakesPress = false;
        bool samePressSpot = false; // a spot sending the button's press, added over the cover
    };
    const Case cases[] = {
        {"a button in sight", Kind::Button, true, 0, false, 0, 0, 0, 1.0f, ""},
        {"a button under a picture of a group above", Kind::Button, true, kAbove, false, 470, 340, 90, 1.0f,
         "component 2 of group 4100 (within x 480-544, y 352-416) shows 0% of its picture: 100% lies under "
         "picture a flat quad (component 5 of group 4200) (100%)"},
        // Its picture is drawn on its right half, x 512-544.
        {"a button a quarter under it", Kind::Button, true, kAbove, false, 536, 300, 200, 1.0f, ""},
        {"a button half under it", Kind::Button, true, kAbove, false, 528, 300, 200, 1.0f,
         "shows 50% of its picture: 50% lies under"},
        {"a button under a faint picture", Kind::Button, true, kAbove, false, 470, 340, 90, 0.3f, ""},
        {"a button under a picture that takes the press", Kind::Button, true, kAbove, false, 470, 340, 90, 1.0f, "",
         true},
        {"a button under a layer of its group", Kind::Button, true, kScene, false, 412, 284, 200, 1.0f,
         "shows 0% of its picture: 100% lies under picture a flat quad (component 5 of group 4100)"},
        {"the same, on a spot in sight that sends its press", Kind::Button, true, kScene, false, 412, 284, 200, 1.0f,
         "", false, true},
        {"a disabled button under it", Kind::Button, false, kAbove, false, 470, 340, 90, 1.0f, ""},
        {"a hot spot under a layer of its group", Kind::Spot, true, kScene, false, 212, 84, 600, 1.0f,
         "component 2 of group 4100 (within x 482-542, y 354-414) shows 0%"},
        {"a hot spot on a picture drawn before it", Kind::Spot, true, kScene, true, 212, 84, 600, 1.0f, ""},
        {"a hidden copy under its drawn twin", Kind::Copy, true, 0, false, 0, 0, 0, 1.0f, ""},
        {"a backdrop under a picture above", Kind::Backdrop, true, kAbove, false, 112, 84, 800, 1.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Background();
        if (c.coverGroup && c.coverFirst)
            Picture(c.coverGroup, kOver, c.coverLeft, c.coverTop, c.coverSize, c.coverSize, c.coverAlpha);
        iGUIComponent* pressed = nullptr;
        switch (c.kind) {
        case Kind::Button:
            pressed = Shown(Figurine(), kSpot, 480, 352);
            pressed->SetClickEvent(1);
            break;
        case Kind::Spot:
            pressed = Spot();
            break;
        case Kind::Copy:
            Shown(Figurine(), kTwin, 480, 352)->SetEnabled(false);
            pressed = HiddenCopy(Figurine(), kCopy, 480, 352);
            break;
        case Kind::Backdrop:
            pressed = Picture(kScene, kSpot, 0, 0, 1024, 768);
            pressed->SetClickEvent(1);
            break;
        }
        pressed->SetEnabled(c.enabled);
        if (c.coverGroup && !c.coverFirst)
            Picture(c.coverGroup, kOver, c.coverLeft, c.coverTop, c.coverSize, c.coverSize, c.coverAlpha)
                ->SetClickEvent(c.coverTakesPress ? 1 : 0);
        if (c.samePressSpot) {
            cHotlink* spot = cGUIManager::Instance()->AddHotlink(kScene);
            spot->Init(0, kLayer, pixelToWorld(482, 354), pixelSizeToWorld(60, 60));
            spot->SetClickEvent(1);
        }
        DrawKept();
        ExpectFinding(cSightCheck::CheckCovered(), c.finding);
    }
}

} // namespace
