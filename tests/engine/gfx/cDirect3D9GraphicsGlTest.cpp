/*
 * Runs the graphics singleton on the real OpenGL adapter, with only the answers about the desktop
 * and its modes replaced, so results do not depend on the machine's display. One test starts on a
 * single-mode wide display and toggles between window and full screen from both starting states;
 * the other draws a portrait frame, reads its pixels back and recovers from a device loss. The
 * adapter has to be set before the singleton is built, because its constructor already asks for
 * modes. The tests share process-wide singletons, so they take them down at the end. Both need an
 * SDL video driver that can give an OpenGL context.
 */
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/SdlGfxAdapter.h"
#include "platform/os/GameWindow.h"
#include "support/ErrorLogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The real OpenGL adapter on a portrait desktop it pretends to have.
class PortraitDesktop : public plat::SdlGfxAdapter {
public:
    bool GetDesktopMode(plat::DisplayMode& mode) override
    {
        mode = {768, 1024, 60, plat::PixelFormat::X8R8G8B8};
        return true;
    }
    // Replaces the finished mode list, whereas OneModeWideDesktop replaces ListDisplayModes and
    // leaves ListModes to the base class, which can then still offer a scaled mode.
    std::vector<plat::DisplayMode> ListModes() override
    {
        return {{600, 800, 60, plat::PixelFormat::X8R8G8B8}, {768, 1024, 60, plat::PixelFormat::X8R8G8B8}};
    }
};

// The real OpenGL adapter on a display that, like Xvfb, lists its 1920 x 1080 desktop mode alone.
class OneModeWideDesktop : public plat::SdlGfxAdapter {
public:
    bool GetDesktopMode(plat::DisplayMode& mode) override
    {
        mode = {1920, 1080, 0, plat::PixelFormat::X8R8G8B8};
        return true;
    }
    std::vector<plat::DisplayMode> ListDisplayModes() override { return {{1920, 1080, 0, plat::PixelFormat::X8R8G8B8}}; }
};

// Each starting state gets a complete life of window, adapter and singletons, so the second pass
// takes nothing over from the first.
TEST(GraphicsOnGl, OnADisplayWithOneWideModeTheGameAreaPlaysInAWindowAndTogglesBothWays)
{
    for (const bool fullscreenStart : {false, true}) {
        SCOPED_TRACE(fullscreenStart ? "full-screen start" : "windowed start");
        ErrorLogCapture log;
        plat::SetGfxAdapter(std::make_shared<OneModeWideDesktop>());
        std::wstring error;
        cDirect3D9Graphics* g = cDirect3D9Graphics::TryInstance(&error);
        ASSERT_NE(g, nullptr) << "headless SDL video (SDL_VIDEODRIVER=offscreen) is needed";
        // The scaled 1366 x 768 mode is the widescreen game area itself: no stretched frame.
        EXPECT_TRUE(g->IsWidescreenPatch());
        EXPECT_FALSE(g->IsEmulatedWidescreen());
        EXPECT_EQ(g->GetBackBufferSize().x, 1366.0f);
        EXPECT_EQ(g->GetBackBufferSize().y, 768.0f);
        EXPECT_FALSE(g->UsesOffscreenTarget());

        std::string windowError;
        auto window = plat::GameWindow::Create(L"gfx", 0, 0, 1366, 768, &windowError);
        ASSERT_TRUE(window) << windowError;
        ASSERT_TRUE(g->TryInit(window.get(), fullscreenStart, &error)) << std::string(error.begin(), error.end());
        EXPECT_TRUE(g->WindowFitsDesktop());
        EXPECT_EQ(g->IsFullscreen(), fullscreenStart);

        // Alt+Enter, twice.
        for (int toggle = 0; toggle < 2; ++toggle) {
            ASSERT_TRUE(g->TryToggleFullscreen(false));
            // The state differs from the start after the first toggle and equals it after the
            // second: a windowed start gives true, then false, and a full-screen start gives
            // false, then true.
            const bool fullscreen = fullscreenStart != (toggle == 0);
            EXPECT_EQ(g->IsFullscreen(), fullscreen) << toggle;
            EXPECT_EQ(window->IsFullscreen(), fullscreen) << toggle;
            // Also reached from a full-screen start, so the framed window of the right client size
            // has to appear even though the game did not begin in one.
            if (!fullscreen) {
                EXPECT_EQ(window->GetClientRect().Width(), 1366);
                EXPECT_EQ(window->GetClientRect().Height(), 768);
                EXPECT_EQ(window->GetStyle(), plat::WindowStyle::Framed);
            }
        }
        EXPECT_EQ(log.ErrorsFrom("cDirect3D9Graphics"), 0);

        // The graphics object was given a raw pointer to the window, so it goes before the window
        // does; the adapter is let go last.
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        window.reset();
        plat::SetGfxAdapter(nullptr);
        cScreenGeometry::Reset();
    }
}

// Solid colours make the copy checkable row by row: black for the bars, blue for the top of the
// frame and red for the rest.
TEST(GraphicsOnGl, PortraitFrameIsCopiedIntoItsBandPixelExact)
{
    ErrorLogCapture log;
    plat::SetGfxAdapter(std::make_shared<PortraitDesktop>());
    std::wstring error;
    cDirect3D9Graphics* g = cDirect3D9Graphics::TryInstance(&error);
    ASSERT_NE(g, nullptr) << "headless SDL video (SDL_VIDEODRIVER=offscreen) is needed";
    plat::Vec2 client = g->GetWindowClientSize();
    std::string windowError;
    auto window = plat::GameWindow::Create(L"gfx", 0, 0, static_cast<int>(client.x), static_cast<int>(client.y),
                                           &windowError);
    ASSERT_TRUE(window) << windowError;
    ASSERT_TRUE(g->TryInit(window.get(), false, &error)) << std::string(error.begin(), error.end());
    ASSERT_TRUE(g->IsPortraitMode());
    ASSERT_TRUE(g->UsesOffscreenTarget());
    plat::GfxDevice& d = *g->GetDevice();

    // One frame as the frame loop draws it: the off-screen frame with a blue band at its top,
    // black bars, the frame copied into the portrait band.
    plat::RenderTargetId frame = g->GetOffscreenTarget()->GetSurface();
    const plat::Rect* dest = g->SelectFrameDestRect(true, false);
    ASSERT_NE(dest, nullptr);
    ASSERT_TRUE(d.BeginScene());
    ASSERT_TRUE(d.Clear(0xFF000000));
    // The current target is noted before the switch to the off-screen frame, because the copy
    // below needs it as its destination; it is set back to 0 once the frame is done.
    g->SetBackBufferSurface(d.GetRenderTarget());
    ASSERT_TRUE(d.SetRenderTarget(frame));
    ASSERT_TRUE(d.Clear(0xFFFF0000));
    plat::Rect band{0, 0, 1024, 100};
    ASSERT_TRUE(d.ColorFill(frame, &band, 0xFF0000FF));
    // The 1024 x 768 frame shrinks by 0.75 to 768 x 576, so the 100 blue rows become 75 and cover
    // rows 224 to 298 of the back buffer. Row 280 is therefore still blue and row 400 red.
    ASSERT_TRUE(d.StretchRect(frame, nullptr, g->GetBackBufferSurface(), dest, g->GetStretchFilter()));
    ASSERT_TRUE(d.SetRenderTarget(g->GetBackBufferSurface()));
    g->SetBackBufferSurface(0);
    ASSERT_TRUE(d.EndScene());

    std::vector<uint32_t> column;
    // Reads a strip one pixel wide down the middle of the screen, so an index into the vector is a
    // row number.
    ASSERT_TRUE(d.ReadPixels(d.GetBackBuffer(), {384, 0, 385, 1024}, column));
    EXPECT_EQ(column[0], 0xFF000000u);
    EXPECT_EQ(column[223], 0xFF000000u);
    EXPECT_EQ(column[224], 0xFF0000FFu) << "the frame's top row lands on the band's top row";
    EXPECT_EQ(column[280], 0xFF0000FFu);
    EXPECT_EQ(column[400], 0xFFFF0000u);
    EXPECT_EQ(column[799], 0xFFFF0000u);
    EXPECT_EQ(column[800], 0xFF000000u);
    EXPECT_EQ(column[1023], 0xFF000000u);
    EXPECT_TRUE(d.Present());

    // A device loss on the real device comes back the same way.
    d.SimulateDeviceLoss(1);
    // This query uses up the one Lost answer asked for above, so RestoreDevice meets a device that
    // is ready to be reset.
    resourceManager::Instance().TestCooperativeLevel();
    EXPECT_TRUE(g->RestoreDevice());
    EXPECT_TRUE(g->GetOffscreenTarget()->IsCreated());
    EXPECT_EQ(log.ErrorsFrom("cDirect3D9Graphics"), 0);

    cDirect3D9Graphics::DestroyInstance();
    resourceManager::DestroyInstance();
    plat::SetGfxAdapter(nullptr);
    cScreenGeometry::Reset();
}

} // namespace
