// The pointer the game reads follows the window's own mouse messages, so injected and remote
// pointers (xdotool, VNC, remote desktops), whose moves the desktop reports late or only on a
// click, move the game's pointer too.
#include "game/app/mainWindow.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "platform/os/Mouse.h"

#include <gtest/gtest.h>

namespace {
using plat::ScreenPoint;

bool operator==(const ScreenPoint& a, const ScreenPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

class MainWindowPointerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cEventQueue::Instance().Reset();
        savedClient = cScreenGeometry::Get().clientArea;
        cScreenGeometry::Get().clientArea = {100, 50, 1124, 818};
        // The desktop's answer stays where the pointer was before the moves.
        plat::ForgetTrackedCursorPos();
    }
    void TearDown() override
    {
        plat::SetCursorPosSource(nullptr);
        plat::ForgetTrackedCursorPos();
        cScreenGeometry::Get().clientArea = savedClient;
        cEventQueue::Instance().Reset();
        g_leftButtonDown = 0;
        g_rightButtonDown = 0;
    }

    // As the pump hands on what SDL reports (the translation has its own tests).
    static void Deliver(plat::WindowMessageType type, int x, int y)
    {
        WndProc(plat::WindowMessage{type, 0, plat::MakeLParam(x, y)});
    }

    // Where the game puts the pointer when the desktop says p.
    static Vec2 WorldAt(ScreenPoint p)
    {
        plat::SetCursorPosSource([p] { return p; });
        const Vec2 world = getMouseWorldPos();
        plat::SetCursorPosSource(nullptr);
        return world;
    }

    sScreenRect savedClient{};
};

TEST_F(MainWindowPointerTest, MovesAndClicksInTheWindowPlaceThePointerWithoutTheDesktop)
{
    using T = plat::WindowMessageType;
    struct Step {
        const char* name;
        T type;
        int x, y;            // in the client area
        ScreenPoint desktop; // + the client area's corner (100, 50)
    };
    const Step steps[] = {
        {"a move", T::MouseMove, 10, 20, {110, 70}},
        {"the next move, no click between", T::MouseMove, 300, 400, {400, 450}},
        {"a press where the move was missed", T::LButtonDown, 5, 6, {105, 56}},
        {"a drag out of the window, captured", T::MouseMove, -30, 900, {70, 950}},
        {"the release", T::LButtonUp, -31, 901, {69, 951}},
        {"a right press", T::RButtonDown, 1023, 767, {1123, 817}},
        {"the right release", T::RButtonUp, 1000, 700, {1100, 750}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Deliver(s.type, s.x, s.y);
        const ScreenPoint got = plat::GetCursorScreenPos();
        EXPECT_EQ(got.x, s.desktop.x);
        EXPECT_EQ(got.y, s.desktop.y);
        const Vec2 world = getMouseWorldPos();
        const Vec2 expected = WorldAt(s.desktop);
        EXPECT_FLOAT_EQ(world.x, expected.x);
        EXPECT_FLOAT_EQ(world.y, expected.y);
    }
    // The press and release still reached the game as button events.
    EXPECT_EQ(g_leftButtonDown, 0);
}

TEST_F(MainWindowPointerTest, AnInjectedPointerStillWinsAndForgettingAsksTheDesktopAgain)
{
    Deliver(plat::WindowMessageType::MouseMove, 10, 20);
    plat::SetCursorPosSource([] { return ScreenPoint{7, 8}; });
    EXPECT_TRUE(plat::GetCursorScreenPos() == (ScreenPoint{7, 8}));
    plat::SetCursorPosSource(nullptr);
    EXPECT_TRUE(plat::GetCursorScreenPos() == (ScreenPoint{110, 70}));

    // Forgotten, the desktop answers again: (0, 0) without a display.
    plat::ForgetTrackedCursorPos();
    EXPECT_TRUE(plat::GetCursorScreenPos() == (ScreenPoint{0, 0}));
}

} // namespace
