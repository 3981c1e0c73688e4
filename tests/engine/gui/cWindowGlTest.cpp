#include "GlGuiScope.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/SdlGfxAdapter.h"
#include "platform/os/GameWindow.h"
#include "support/ErrorLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct RedSpan {
    int first = -1;
    int count = 0;
};

// The red pixels of one row of the back buffer.
RedSpan RedInRow(const std::vector<uint32_t>& pixels, int row)
{
    RedSpan span;
    for (int x = 0; x < 1024; ++x) {
        if (pixels[static_cast<size_t>(row) * 1024 + static_cast<size_t>(x)] == 0xFFFF0000u) {
            if (span.first < 0)
                span.first = x;
            ++span.count;
        }
    }
    return span;
}

TEST(WindowOnGl, QuarterTurnAboutXLaysTheWindowDownInPerspective)
{
    ErrorLogCapture log;
    GlGuiScope gl;
    ASSERT_EQ(gl.Open(L"gui", 16), "");
    plat::GfxDevice& d = gl.Device();

    // A flat red window 0.3 wide and 0.3 high whose top edge lies 0.1 below the screen centre,
    // turned a quarter about X through its top edge: its bottom edge comes 0.3 towards the
    // camera, so the window becomes a floor running from depth 1 (far) to depth 0.7 (near).
    const float width = 0.3f;
    const float height = 0.3f;
    const float top = -0.1f;
    cWindow w;
    w.Init(1, 1, &GetNullTexture(), {-width / 2.0f, top}, {width, height});
    w.SetColour(1.0f, 0.0f, 0.0f);
    w.SetOrbitOnly(false);
    w.SetRotationX(std::numbers::pi_v<float> / 2.0f, {0.0f, top, 0.0f});

    ASSERT_TRUE(d.BeginScene());
    ASSERT_TRUE(d.Clear(0xFF000000));
    w.Render();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(gl.DrawQueuedAndRead(pixels));

    int firstRow = -1, lastRow = -1;
    for (int row = 0; row < 768; ++row) {
        if (RedInRow(pixels, row).count > 0) {
            if (firstRow < 0)
                firstRow = row;
            lastRow = row;
        }
    }
    ASSERT_GE(firstRow, 0) << "the window is drawn";

    // The camera: 60-degree vertical field of view from one unit away, so a world point
    // (x, y, z) lands on pixel (512 + k x / z, 384 - k y / z) with k = 384 / tan 30 degrees.
    const float k = 384.0f / std::tan(std::numbers::pi_v<float> / 6.0f);
    const float farRow = 384.0f - k * top / 1.0f;
    const float nearRow = 384.0f - k * top / (1.0f - height);
    EXPECT_NEAR(firstRow, farRow, 1.5f);
    EXPECT_NEAR(lastRow + 1, nearRow, 1.5f);
    EXPECT_LT(lastRow - firstRow, 40) << "a 0.3-unit window seen edge-on is a thin strip, not 200 rows";

    // The near edge is wider than the far one by the ratio of their depths, and both are centred.
    const RedSpan far = RedInRow(pixels, firstRow + 1);
    const RedSpan nearEdge = RedInRow(pixels, lastRow - 1);
    const float depthFar = k * (-top) / (static_cast<float>(firstRow + 1) - 384.0f);
    const float depthNear = k * (-top) / (static_cast<float>(lastRow - 1) - 384.0f);
    EXPECT_NEAR(far.count, k * width / depthFar, 3.0f);
    EXPECT_NEAR(nearEdge.count, k * width / depthNear, 3.0f);
    EXPECT_GT(nearEdge.count, far.count + 50);
    EXPECT_NEAR(far.first + far.count / 2.0f, 512.0f, 1.5f);
    EXPECT_NEAR(nearEdge.first + nearEdge.count / 2.0f, 512.0f, 1.5f);

}

} // namespace
