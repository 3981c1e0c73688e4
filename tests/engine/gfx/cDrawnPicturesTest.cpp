// The sprite batch keeps, on request, what one batch drew, and tells which picture a player
// sees on top at a point: the pictures that hide what lies under them there.
#include "Engine/dev/gfx/cDrawnPictures.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "support/RecordingDeviceScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class DrawnPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine = resourceManager::Instance().CreateSpriteRenderEngine();
        m_engine->Reserve(cSpriteRenderEngine::kInitialQuads);
        // 16 x 16: the left half opaque, the right half transparent.
        m_halfClear = resourceManager::Instance().CreateTexture();
        ASSERT_TRUE(m_halfClear->Create(16, 16, plat::PixelFormat::A8R8G8B8));
        std::vector<uint32_t> left(8 * 16, 0xFF808080u);
        ASSERT_TRUE(m_halfClear->UpdatePixels(plat::Rect{0, 0, 8, 16}, left.data(), 8 * 4));
    }
    static cSpriteQuad Quad(cTexture* texture, float left, float top, float right, float bottom)
    {
        cSpriteQuad q;
        q.texture = texture;
        q.left = left;
        q.top = top;
        q.right = right;
        q.bottom = bottom;
        return q;
    }
    void Draw(bool keep)
    {
        if (keep)
            m_engine->KeepNextBatch();
        m_engine->DrawBatch(plat::Vec3{}, m_camera);
        m_engine->ClearQueue();
    }
    int TopAt(float x, float y) const
    {
        return m_engine->GetDrawnPictures().TopmostAt({x, y}, 0.5f, nullptr);
    }

    RecordingDeviceScope m_scope;
    cSpriteRenderEngine* m_engine = nullptr;
    cTexture* m_halfClear = nullptr;
    plat::Matrix m_camera = plat::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
};

// A flat background over the whole view, and one picture over its middle changed case by case.
TEST_F(DrawnPicturesTest, TheTopPictureIsTheLastOneThatHidesThePoint)
{
    struct Case {
        const char* what;
        bool textured;      // the half-clear picture, else a flat quad
        uint32_t colour;    // its vertex colour (alpha first)
        int destBlend;      // 6: normal, 2: additive, 3: multiplying, 1: replaces
        float x, y;         // the point asked about
        int expected;       // 1: the picture, 0: the background
    };
    const Case cases[] = {
        {"an opaque flat picture", false, 0xFFFFFFFFu, 6, 0.0f, 0.0f, 1},
        {"outside the picture", false, 0xFFFFFFFFu, 6, 0.3f, 0.0f, 0},
        {"the opaque half of a picture", true, 0xFFFFFFFFu, 6, -0.1f, 0.0f, 1},
        {"its transparent half", true, 0xFFFFFFFFu, 6, 0.1f, 0.0f, 0},
        {"a faint tint", false, 0x40FFFFFFu, 6, 0.0f, 0.0f, 0},
        {"a picture three quarters opaque", false, 0xC0FFFFFFu, 6, 0.0f, 0.0f, 1},
        {"an additive glow", false, 0xFFFFFFFFu, 2, 0.0f, 0.0f, 0},
        {"a multiplying shade", false, 0xFFFFFFFFu, 3, 0.0f, 0.0f, 0},
        {"a picture that replaces what is under it, faded", false, 0x20FFFFFFu, 1, 0.0f, 0.0f, 1},
        {"its transparent half, replacing", true, 0xFFFFFFFFu, 1, 0.1f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cSpriteQuad background = Quad(nullptr, -1.0f, 1.0f, 1.0f, -1.0f);
        cSpriteQuad picture = Quad(c.textured ? m_halfClear : nullptr, -0.2f, 0.2f, 0.2f, -0.2f);
        picture.colour = c.colour;
        picture.destBlend = c.destBlend;
        m_engine->Queue(&background);
        m_engine->Queue(&picture);
        Draw(true);
        EXPECT_EQ(TopAt(c.x, c.y), c.expected);
    }
}

TEST_F(DrawnPicturesTest, ATurnedPictureIsFoundWhereItIsDrawn)
{
    // 0.4 wide and 0.1 high about the middle, turned a quarter: upright.
    const plat::Matrix quarter = plat::MatrixRotationZ(1.5707964f);
    cSpriteQuad background = Quad(nullptr, -1.0f, 1.0f, 1.0f, -1.0f);
    cSpriteQuad bar = Quad(nullptr, -0.2f, 0.05f, 0.2f, -0.05f);
    bar.ownRotation = &quarter;
    m_engine->Queue(&background);
    m_engine->Queue(&bar);
    Draw(true);
    EXPECT_EQ(TopAt(0.0f, 0.15f), 1) << "along its turned length";
    EXPECT_EQ(TopAt(0.15f, 0.0f), 0) << "where it lay before the turn";
}

// A picture's drawn alpha whatever its blend, and the point where it shows a pixel of its
// texture: the half-clear picture 0.4 wide about the middle, moved, faded or turned.
TEST_F(DrawnPicturesTest, APictureTellsItsAlphaAndWhereItShowsAPixelOfItsTexture)
{
    const plat::Matrix quarter = plat::MatrixRotationZ(1.5707964f);
    struct Case {
        const char* what;
        float shift;        // moved to the right
        uint32_t colour;
        int destBlend;
        bool turned;
        float opaqueAlpha;  // at the middle of its opaque half
    };
    const Case cases[] = {
        {"in the middle", 0.0f, 0xFFFFFFFFu, 6, false, 1.0f},
        {"moved", 0.5f, 0xFFFFFFFFu, 6, false, 1.0f},
        {"faded", 0.0f, 0x40FFFFFFu, 6, false, 0x40 / 255.0f},
        {"an additive glow", 0.0f, 0xFFFFFFFFu, 2, false, 1.0f},
        {"turned a quarter", 0.0f, 0xFFFFFFFFu, 6, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cSpriteQuad picture = Quad(m_halfClear, -0.2f + c.shift, 0.2f, 0.2f + c.shift, -0.2f);
        picture.colour = c.colour;
        picture.destBlend = c.destBlend;
        if (c.turned)
            picture.ownRotation = &quarter;
        m_engine->Queue(&picture);
        Draw(true);
        const cDrawnPictures& drawn = m_engine->GetDrawnPictures();
        plat::Vec2 opaque{}, clear{};
        ASSERT_TRUE(drawn.PointOf(0, {0.25f, 0.5f}, opaque));
        ASSERT_TRUE(drawn.PointOf(0, {0.75f, 0.5f}, clear));
        if (!c.turned) {
            EXPECT_NEAR(opaque.x, -0.1f + c.shift, 1e-4f);
            EXPECT_NEAR(opaque.y, 0.0f, 1e-4f);
        }
        EXPECT_NEAR(std::hypot(clear.x - opaque.x, clear.y - opaque.y), 0.2f, 1e-4f);
        EXPECT_NEAR(drawn.AlphaAt(0, opaque), c.opaqueAlpha, 1e-3f);
        EXPECT_EQ(drawn.AlphaAt(0, clear), 0.0f);
        EXPECT_EQ(drawn.AlphaAt(0, {0.9f, 0.9f}), 0.0f) << "outside it";
    }
}

TEST_F(DrawnPicturesTest, EachPictureKnowsTheComponentAndGroupThatQueuedIt)
{
    const auto* owner = reinterpret_cast<const iGUIComponent*>(0x10);
    const auto* group = reinterpret_cast<const cGUIMenu*>(0x20);
    cSpriteQuad first = Quad(nullptr, -1.0f, 1.0f, 1.0f, -1.0f);
    cSpriteQuad second = first;
    m_engine->Queue(&first);
    m_engine->SetQueueOwner(owner, group);
    m_engine->Queue(&second);
    m_engine->SetQueueOwner(nullptr, nullptr);
    Draw(true);
    const cDrawnPictures& drawn = m_engine->GetDrawnPictures();
    ASSERT_EQ(drawn.GetCount(), 2);
    EXPECT_EQ(drawn.Get(0).owner, nullptr);
    EXPECT_EQ(drawn.Get(1).owner, owner);
    EXPECT_EQ(drawn.Get(1).group, group);
    // What is left out is looked through.
    EXPECT_EQ(drawn.TopmostAt({0.0f, 0.0f}, 0.5f, [&](const cDrawnPictures::sPicture& p) { return p.owner == owner; }),
              0);
}

TEST_F(DrawnPicturesTest, OnlyTheBatchAskedForIsKept)
{
    cSpriteQuad picture = Quad(nullptr, -1.0f, 1.0f, 1.0f, -1.0f);
    m_engine->Queue(&picture);
    Draw(false);
    EXPECT_EQ(m_engine->GetDrawnPictures().GetCount(), 0) << "kept without being asked";
    m_engine->Queue(&picture);
    Draw(true);
    EXPECT_EQ(m_engine->GetDrawnPictures().GetCount(), 1);
    EXPECT_FALSE(m_engine->IsKeepPending());
    m_engine->Queue(&picture);
    m_engine->Queue(&picture);
    Draw(false);
    EXPECT_EQ(m_engine->GetDrawnPictures().GetCount(), 1) << "a later batch replaced the kept one";
}

} // namespace
