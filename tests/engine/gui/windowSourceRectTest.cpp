/*
 * Checks the two helpers that choose which texels of its texture a window shows.
 * setWindowSourceRect takes the edges of a texel rectangle and keeps the window's centre, while
 * cropWindow takes margins to cut off and keeps the remaining texels where they were on the
 * screen. Both change size and corner coordinates together. Refused input returns false, logs an
 * error and leaves the window as it was.
 */
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

class WindowSourceRectTest : public ::testing::Test {
protected:
    // A window showing a 64 x 64 texture whole, at its full size.
    void SetUp() override
    {
        m_texture = m_gui.MakeTexture(64, 64, [](int, int) { return 0xFFFFFFFFu; });
        // A position away from the origin makes an error in the placement visible.
        m_window.Init(1, 1, m_texture, {-0.2f, 0.3f}, m_texture->GetWorldSize());
    }

    // Where on the screen texel (tx, ty) of the texture is drawn by the window.
    Vec2 WhereDrawn(float tx, float ty)
    {
        const Vec2 pos = *m_window.GetPosition();
        const Vec2 size = *m_window.GetSize();
        const Vec2 uvTopLeft = *m_window.GetCornerUV(1);
        const Vec2 uvBottomRight = *m_window.GetCornerUV(2);
        // The share of the way across the shown range is scaled by the window's size. With the
        // whole texture shown, texel 32 gives 0.5, the middle. The shown range must not be empty,
        // as it is the divisor.
        const float fx = (tx / 64.0f - uvTopLeft.x) / (uvBottomRight.x - uvTopLeft.x);
        const float fy = (ty / 64.0f - uvTopLeft.y) / (uvBottomRight.y - uvTopLeft.y);
        return {pos.x + fx * size.x, pos.y - fy * size.y};
    }

    void ExpectUnchanged(const sGUIComponentState& before)
    {
        const sGUIComponentState& now = m_window.GetState();
        EXPECT_FLOAT_EQ(now.position.x, before.position.x);
        EXPECT_FLOAT_EQ(now.position.y, before.position.y);
        EXPECT_FLOAT_EQ(now.size.x, before.size.x);
        EXPECT_FLOAT_EQ(now.size.y, before.size.y);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(now.cornerUV[i].x, before.cornerUV[i].x);
            EXPECT_FLOAT_EQ(now.cornerUV[i].y, before.cornerUV[i].y);
        }
    }

    GuiScope m_gui;
    ErrorLogCapture m_log;
    cTexture* m_texture = nullptr;
    // Declared last and so destroyed first, while the GUI scope that made its texture still
    // exists.
    cWindow m_window;
};

TEST_F(WindowSourceRectTest, OddEdgesMoveUpToEvenAndTheCentreStays)
{
    const Vec2 centre = m_window.GetCentre();
    ASSERT_TRUE(setWindowSourceRect(&m_window, 3, 5, 33, 41)); // taken as 4, 6, 34, 42
    const Vec2 size = pixelSizeToWorld(30, 36);
    EXPECT_FLOAT_EQ(m_window.GetSize()->x, size.x);
    EXPECT_FLOAT_EQ(m_window.GetSize()->y, size.y);
    EXPECT_FLOAT_EQ(m_window.GetCentre().x, centre.x);
    EXPECT_FLOAT_EQ(m_window.GetCentre().y, centre.y);
    // Rows follow the corner order bottom-left, top-left, bottom-right, top-right, each as x, y in
    // texels.
    const float want[4][2] = {{4, 42}, {4, 6}, {34, 42}, {34, 6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m_window.GetCornerUV(i)->x, want[i][0] / 64.0f, 1e-6) << i;
        EXPECT_NEAR(m_window.GetCornerUV(i)->y, want[i][1] / 64.0f, 1e-6) << i;
    }
    EXPECT_EQ(m_log.ErrorsFrom("utils2"), 0);
}

TEST_F(WindowSourceRectTest, ReversedOrEmptyInputIsRefusedAndLeavesTheWindowAlone)
{
    // Kept by value, so that it stays a snapshot while the window's own state may change.
    const sGUIComponentState before = m_window.GetState();
    EXPECT_FALSE(setWindowSourceRect(&m_window, 40, 0, 10, 32));
    EXPECT_FALSE(setWindowSourceRect(&m_window, 0, 40, 32, 10));
    EXPECT_FALSE(cropWindow(&m_window, 40, 0, 40, 0)); // right edge 24 lies left of 40
    ExpectUnchanged(before);
    // The error count adds up over the test: three refusals so far, two more for null windows, one
    // for the flat window.
    EXPECT_EQ(m_log.ErrorsFrom("utils2"), 3);

    EXPECT_FALSE(setWindowSourceRect(nullptr, 0, 0, 2, 2));
    EXPECT_FALSE(cropWindow(nullptr, 0, 0, 2, 2));
    EXPECT_EQ(m_log.ErrorsFrom("utils2"), 5);

    // A window without a size cannot say which part of its texture it shows.
    cWindow flat;
    flat.SetSize({0.0f, 0.1f});
    EXPECT_FALSE(setWindowSourceRect(&flat, 0, 0, 2, 2));
    EXPECT_EQ(m_log.ErrorsFrom("utils2"), 6);
}

TEST_F(WindowSourceRectTest, CropKeepsTheVisiblePartInPlace)
{
    // Both points must be taken before the crop, and both texels lie in the part that is kept.
    const Vec2 firstKept = WhereDrawn(4, 8);
    const Vec2 lastKept = WhereDrawn(50, 40);
    ASSERT_TRUE(cropWindow(&m_window, 3, 8, 10, 20)); // left 3 crops from texel 4
    // The right and bottom arguments are margins: 64 - 10 = 54 and 64 - 20 = 44. The kept part is
    // 54 - 4 = 50 wide and 44 - 8 = 36 high.
    EXPECT_NEAR(m_window.GetCornerUV(1)->x, 4.0f / 64.0f, 1e-6);
    EXPECT_NEAR(m_window.GetCornerUV(1)->y, 8.0f / 64.0f, 1e-6);
    EXPECT_NEAR(m_window.GetCornerUV(2)->x, 54.0f / 64.0f, 1e-6);
    EXPECT_NEAR(m_window.GetCornerUV(2)->y, 44.0f / 64.0f, 1e-6);
    const Vec2 size = pixelSizeToWorld(50, 36);
    EXPECT_FLOAT_EQ(m_window.GetSize()->x, size.x);
    EXPECT_FLOAT_EQ(m_window.GetSize()->y, size.y);

    const Vec2 first = WhereDrawn(4, 8);
    const Vec2 last = WhereDrawn(50, 40);
    EXPECT_NEAR(first.x, firstKept.x, 1e-5);
    EXPECT_NEAR(first.y, firstKept.y, 1e-5);
    EXPECT_NEAR(last.x, lastKept.x, 1e-5);
    EXPECT_NEAR(last.y, lastKept.y, 1e-5);
    EXPECT_NEAR(first.x, m_window.GetPosition()->x, 1e-6) << "texel 4 is the window's left edge";
}

} // namespace
