#include "platform/os/GameWindow.h"
#include "platform/os/MessageBox.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(GameWindow, VirtualWindowFramesMovesAndComesBackFromFullScreen)
{
    auto w = plat::GameWindow::CreateVirtual(100, 50, 1024, 768);
    EXPECT_TRUE(w->IsVirtual());
    EXPECT_EQ(w->GetClientRect(), (plat::Rect{100, 50, 1124, 818}));
    plat::Rect outer = w->GetWindowRect();
    EXPECT_GT(outer.Height(), 768) << "a framed window is larger than its client area";
    EXPECT_EQ(w->AdjustRect({0, 0, 10, 10}, plat::WindowStyle::Popup), (plat::Rect{0, 0, 10, 10}));

    w->SetStyle(plat::WindowStyle::Popup);
    ASSERT_TRUE(w->SetFullscreen(true, 800, 600, 0));
    EXPECT_EQ(w->GetClientRect(), (plat::Rect{0, 0, 800, 600}));
    // Sizing a full-screen window only changes the size it gets back.
    w->SetStyle(plat::WindowStyle::Framed);
    ASSERT_TRUE(w->SetWindowRect(outer, true));
    EXPECT_EQ(w->GetClientRect(), (plat::Rect{0, 0, 800, 600}));
    ASSERT_TRUE(w->SetFullscreen(false, 0, 0, 0));
    EXPECT_EQ(w->GetClientRect(), (plat::Rect{100, 50, 1124, 818}));

    plat::Rect moved = w->AdjustRect({10, 20, 650, 500}, plat::WindowStyle::Framed);
    ASSERT_TRUE(w->SetWindowRect(moved, false));
    EXPECT_EQ(w->GetClientRect(), (plat::Rect{10, 20, 650, 500}));
    EXPECT_FALSE(w->SetWindowRect({0, 0, 2, 2}, false)) << "nothing left for a client area";
}

TEST(GameWindow, RealWindowOnTheHeadlessDriver)
{
    std::string error;
    auto w = plat::GameWindow::Create(L"Fenmarch \u00e9", 20, 30, 320, 200, &error);
    ASSERT_TRUE(w) << "SDL video is needed (SDL_VIDEODRIVER=offscreen): " << error;
    EXPECT_FALSE(w->IsVirtual());
    EXPECT_NE(w->Id(), 0u);
    plat::Rect client = w->GetClientRect();
    EXPECT_EQ(client.Width(), 320);
    EXPECT_EQ(client.Height(), 200);
    w->Show();
    ASSERT_TRUE(w->SetWindowRect(w->AdjustRect({0, 0, 400, 300}, w->GetStyle()), true));
    EXPECT_EQ(w->GetClientRect().Width(), 400);
}

// SDL on X11 drops a press that comes with the focus, and its release with it: a player back
// from another window clicked a button, hovered and drawn, and nothing happened. The game's
// window takes that click.
TEST(GameWindow, TakesTheClickThatGivesItTheFocus)
{
    SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
    std::string error;
    auto w = plat::GameWindow::Create(L"Fenmarch", 20, 30, 320, 200, &error);
    ASSERT_TRUE(w) << "SDL video is needed (SDL_VIDEODRIVER=offscreen): " << error;
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
}

// Right after full screen the window manager reports no frame until it has framed the window
// again; the window must still get back exactly the client size it was measured for.
TEST(GameWindow, BackFromFullScreenTheClientAreaHasItsSizeWhileTheFrameIsStillUnknown)
{
    std::string error;
    auto w = plat::GameWindow::Create(L"Fenmarch", 20, 30, 640, 480, &error);
    ASSERT_TRUE(w) << "SDL video is needed (SDL_VIDEODRIVER=offscreen): " << error;
    plat::Rect frame{1, 21, 1, 1};
    w->SetFrameQuery([&frame](plat::Rect& r) {
        r = frame;
        return true;
    });
    w->Show();
    const plat::Rect windowed = w->GetWindowRect();
    EXPECT_EQ(windowed.Height(), 480 + 22);

    w->SetStyle(plat::WindowStyle::Popup);
    ASSERT_TRUE(w->SetFullscreen(true, 640, 480, 0));
    w->SetStyle(plat::WindowStyle::Framed);
    const plat::Rect outer = w->AdjustRect({0, 0, 640, 480}, plat::WindowStyle::Framed);
    EXPECT_EQ(outer.Width(), 642);

    frame = {0, 0, 0, 0};
    ASSERT_TRUE(w->SetFullscreen(false, 0, 0, 0));
    ASSERT_TRUE(w->SetWindowRect({windowed.left, windowed.top, windowed.left + outer.Width(),
                                  windowed.top + outer.Height()},
                                 false));
    const plat::Rect client = w->GetClientRect();
    EXPECT_EQ(client.Width(), 640);
    EXPECT_EQ(client.Height(), 480);
}

TEST(MessageBox, RecorderTakesTheBoxes)
{
    plat::MessageBoxRecorder recorder;
    plat::ShowMessageBox(nullptr, L"This game is already running!", L"Error", plat::MessageBoxIcon::Information);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].caption, L"Error");
    EXPECT_EQ(recorder.Boxes()[0].text, L"This game is already running!");
    EXPECT_FALSE(recorder.Boxes()[0].hasOwner);
}

TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError)
{
    // The tests run with SDL's offscreen driver: no box can be seen, so none may block.
    testing::internal::CaptureStderr();
    plat::ShowMessageBox(nullptr, L"E004 - Failed to retrieve current display mode", L"Fatal error",
                         plat::MessageBoxIcon::Error);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Fatal error: E004 - Failed to retrieve current display mode\n");
}

} // namespace
