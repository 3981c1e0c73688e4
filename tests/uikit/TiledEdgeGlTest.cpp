#include "engine/gui/GlGuiScope.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/uikit/FramedWindow.h"
#include "platform/gfx/CpuImage.h"
#include "platform/os/GameWindow.h"
#include "support/ErrorLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// The colours along one row of the back buffer from x0 to x1, one letter per run ("RB" for
// red then blue), with the pixel where each run starts.
std::string Runs(const std::vector<uint32_t>& pixels, int row, int x0, int x1, std::vector<int>* starts = nullptr)
{
    std::string runs;
    for (int x = x0; x < x1; ++x) {
        const uint32_t p = pixels[static_cast<size_t>(row) * 1024 + static_cast<size_t>(x)];
        const char c = p == kRed ? 'R' : p == kBlue ? 'B' : '?';
        if (runs.empty() || runs.back() != c) {
            runs.push_back(c);
            if (starts)
                starts->push_back(x);
        }
    }
    return runs;
}

// An edge piece on the real device: a 2 x 2 texture, red on the left and blue on the right,
// drawn 128 pixels wide at logical (100, 100) with the given repeat counts.
class TiledEdgeGlTest : public ::testing::Test {
protected:
    // Loading the GL driver costs more than these tests; a window held for the whole suite keeps
    // it loaded, while each test still opens a window and a device of its own.
    static void SetUpTestSuite() { s_keeper = plat::GameWindow::Create(L"tiles keeper", 0, 0, 1, 1, nullptr); }
    static void TearDownTestSuite() { s_keeper.reset(); }
    static inline std::unique_ptr<plat::GameWindow> s_keeper;

    void SetUp() override
    {
        const std::string error = m_gl.Open(L"tiles", 16);
        if (!error.empty())
            GTEST_SKIP() << error;
        m_texture = resourceManager::Instance().CreateTexture();
        ASSERT_TRUE(m_texture->Create(2, 2, plat::PixelFormat::A8R8G8B8));
        plat::CpuImage image = plat::CpuImage::Make(2, 2);
        for (int y = 0; y < 2; ++y) {
            image.SetArgb(0, y, kRed);
            image.SetArgb(1, y, kBlue);
        }
        ASSERT_TRUE(m_texture->UpdatePixels({0, 0, 2, 2}, image.pixels.data(), image.Pitch()));
    }

    std::vector<uint32_t> Draw(float uRepeat, bool wrap)
    {
        cWindow w;
        w.Init(0, 1, m_texture, pixelToWorld(100, 100), pixelSizeToWorld(128, 32));
        w.SetBlendMode(wrap, false, false, false);
        SetTiledUV(&w, uRepeat, 1.0f);
        plat::GfxDevice& d = m_gl.Device();
        EXPECT_TRUE(d.BeginScene());
        EXPECT_TRUE(d.Clear(0xFF000000u));
        w.Render();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(m_gl.DrawQueuedAndRead(pixels));
        return pixels;
    }

    ErrorLogCapture m_log;
    GlGuiScope m_gl;
    cTexture* m_texture = nullptr;
};

TEST_F(TiledEdgeGlTest, RepeatAddressingTilesTheTextureAlongTheEdge)
{
    std::vector<int> starts;
    EXPECT_EQ(Runs(Draw(4.0f, true), 116, 102, 226, &starts), "RBRBRBRB");
    // Each tile is 32 pixels: red and blue 16 pixels each.
    ASSERT_EQ(starts.size(), 8u);
    EXPECT_NEAR(starts[3] - starts[1], 32, 1);
    EXPECT_NEAR(starts[7] - starts[1], 96, 1);
}

TEST_F(TiledEdgeGlTest, NegativeRepeatMirrorsTheTexture)
{
    EXPECT_EQ(Runs(Draw(-1.0f, true), 116, 102, 226), "BR");
    EXPECT_EQ(Runs(Draw(1.0f, true), 116, 102, 226), "RB");
}

TEST_F(TiledEdgeGlTest, WithoutRepeatTheTextureIsNotTiled)
{
    // Clamped, everything past the first tile takes the edge texel.
    std::vector<int> starts;
    EXPECT_EQ(Runs(Draw(4.0f, false), 116, 102, 226, &starts), "RB");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_LT(starts[1], 120);
}

} // namespace
