#include "GlGuiScope.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/SdlGfxAdapter.h"
#include "platform/os/GameWindow.h"
#include "support/ErrorLogCapture.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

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

// 1000 x 600 in quarters (red, green / blue, white), opaque but for a clear hole in the middle.
constexpr uint32_t kQuarter[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
bool InHole(int x, int y)
{
    return x >= 400 && x < 600 && y >= 200 && y < 400;
}
uint32_t QuarterAt(int x, int y)
{
    return kQuarter[(y < 300 ? 0 : 2) + (x < 500 ? 0 : 1)];
}
bool NearAnEdge(int x, int y)
{
    for (int dy = -4; dy <= 4; dy += 4)
        for (int dx = -4; dx <= 4; dx += 4)
            if (InHole(x + dx, y + dy) != InHole(x, y) || QuarterAt(x + dx, y + dy) != QuarterAt(x, y))
                return true;
    return false;
}

TEST(WindowOnGl, AWindowGivenThePicturesOwnSizeShowsAndHitTestsTheWholePicture)
{
    ErrorLogCapture log;
    GlGuiScope gl;
    ASSERT_EQ(gl.Open(L"gui", 16), "");
    plat::CpuImage picture = plat::CpuImage::Make(1000, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1000; ++x)
            picture.SetArgb(x, y, InHole(x, y) ? 0u : QuarterAt(x, y));
    TempDir dir;
    const std::string file = dir.Write("pics/wide.png", testsupport::AsString(testsupport::MakePng(picture)));
    cTexture* texture = resourceManager::Instance().CreateTexture();
    texture->Load(std::wstring(file.begin(), file.end()).c_str(), plat::PixelFormat::A8R8G8B8, false);
    ASSERT_NE(texture->GetD3DTexture(), 0u);
    EXPECT_EQ(texture->GetSize().x, 1024.0f);
    EXPECT_EQ(texture->GetSize().y, 1024.0f);

    // At pixel (12, 84), 1000 x 600: every picture pixel lands on one screen pixel.
    constexpr int kLeft = 12, kTop = 84;
    cWindow w;
    w.Init(1, 1, texture, pixelToWorld(kLeft, kTop), pixelSizeToWorld(1000, 600));
    w.SetPixelHitTest(true, 0.5f);

    plat::GfxDevice& d = gl.Device();
    ASSERT_TRUE(d.BeginScene());
    ASSERT_TRUE(d.Clear(0xFF000000));
    w.Render();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(gl.DrawQueuedAndRead(pixels));
    auto screen = [&](int x, int y) { return pixels[static_cast<size_t>(kTop + y) * 1024 + static_cast<size_t>(kLeft + x)]; };

    // Points of the picture away from the quarter and hole edges (where the scaling blends):
    // on the screen where they belong, and hit exactly where the picture is opaque.
    int checked = 0;
    for (int y = 3; y < 600; y += 37) {
        for (int x = 3; x < 1000; x += 41) {
            if (NearAnEdge(x, y))
                continue;
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            ++checked;
            const Vec2 p = pixelToWorldF(static_cast<float>(kLeft + x) + 0.5f, static_cast<float>(kTop + y) + 0.5f);
            if (InHole(x, y)) {
                EXPECT_EQ(screen(x, y), 0xFF000000u);
                EXPECT_FALSE(w.IsMouseOver(p.x, p.y));
            } else {
                EXPECT_EQ(screen(x, y), QuarterAt(x, y));
                EXPECT_TRUE(w.IsMouseOver(p.x, p.y));
            }
        }
    }
    EXPECT_GT(checked, 300);
    // The picture's last row and column reach the window's edges.
    EXPECT_EQ(screen(997, 597), kQuarter[3]);
    EXPECT_EQ(pixels[static_cast<size_t>(kTop + 600) * 1024 + kLeft + 500], 0xFF000000u) << "nothing below";
}

} // namespace
