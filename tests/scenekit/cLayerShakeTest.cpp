/*
 * Checks the timing of cLayerShake, the offset it writes on each frame and the state it leaves
 * behind. The fixture's GUI supplies the sprite batch, Step moves time on, and Update then writes
 * the layer range, zoom and offset that the tests read back. A batch no shake has written to
 * answers -100 as its first layer, which is how the tests see that nothing moved.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "game/scenekit/cLayerShake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace guimgr;

namespace {

class cLayerShakeTest : public GuiManagerGfxTest {
protected:
    cSpriteRenderEngine& Batch() { return *Gui().GetSpriteBatch(); }
};

TEST_F(cLayerShakeTest, AStartBeginsPartWayIntoTheSwellAndLastsTheBaseDuration)
{
    cLayerShake shake;
    EXPECT_FALSE(shake.IsActive());
    shake.Start();
    EXPECT_TRUE(shake.IsActive());
    // The expected lengths fit 3 / (1 - s / 2) for a strength s. Here 0.9 gives 3 / 0.55 = 5.4545
    // s, entered at 2.4545 s, so 3 s are left to play.
    EXPECT_NEAR(shake.GetDuration(), 3.0f / 0.55f, 1e-4f);
    EXPECT_NEAR(shake.GetElapsed(), 0.9f * shake.GetDuration() * 0.5f, 1e-4f);
    EXPECT_NEAR(shake.GetDuration() - shake.GetElapsed(), 3.0f, 1e-4f);
}

TEST_F(cLayerShakeTest, TheStrengthIsClamped)
{
    struct sCase {
        float strength;
        float duration;
    };
    // Both strengths lie outside 0..1: 2 counts as 1 and lasts 3 / 0.5 = 6 s, -1 counts as 0 and
    // lasts 3 s.
    for (const sCase& c : {sCase{2.0f, 6.0f}, sCase{-1.0f, 3.0f}}) {
        cLayerShake::sParams p;
        p.strength = c.strength;
        cLayerShake shake(p);
        shake.Start();
        EXPECT_NEAR(shake.GetDuration(), c.duration, 1e-4f) << c.strength;
        EXPECT_GE(shake.GetParams().strength, 0.0f);
        EXPECT_LE(shake.GetParams().strength, 1.0f);
    }
}

// Each frame the offset jumps to a corner of a square about the rest point, as large as the
// swell; at the end the layers rest there, still zoomed, and the shake stops.
TEST_F(cLayerShakeTest, TheLayersShakeAboutTheRestOffsetAndEndThere)
{
    cLayerShake shake;
    shake.Update(&Batch());
    EXPECT_EQ(Batch().GetLayerTransformFirst(), -100) << "an idle shake moves nothing";

    shake.Start();
    std::set<std::pair<int, int>> corners;
    int frames = 0;
    // The cap keeps a shake that never stops from hanging the test; 3 s at 60 steps a second need
    // about 180 frames.
    while (shake.IsActive() && frames < 400) {
        Step(1.0 / 60.0);
        shake.Update(&Batch());
        ++frames;
        EXPECT_EQ(Batch().GetLayerTransformFirst(), 11000);
        EXPECT_EQ(Batch().GetLayerTransformLast(), 11000);
        EXPECT_FLOAT_EQ(Batch().GetLayerTransformZoom(), 0.51f);
        // The update that ends the shake has already put the offset back at rest, so the swell no
        // longer describes it.
        if (!shake.IsActive())
            break;
        const float swell = std::sin(shake.GetElapsed() / shake.GetDuration() * 3.14159265f) * 0.007f;
        const plat::Vec2 o = Batch().GetLayerTransformOffset();
        const float dx = o.x + 0.105f, dy = o.y + 0.08f;
        EXPECT_NEAR(std::fabs(dx), std::fabs(dy), 1e-5f);
        EXPECT_NEAR(std::fabs(dx), swell, 2e-4f);
        corners.insert({dx > 0.0f, dy > 0.0f});
    }
    EXPECT_NEAR(frames / 60.0, 3.0, 0.05);
    EXPECT_EQ(corners.size(), 4u) << "every diagonal";
    const plat::Vec2 rest = Batch().GetLayerTransformOffset();
    EXPECT_FLOAT_EQ(rest.x, -0.105f);
    EXPECT_FLOAT_EQ(rest.y, -0.08f);
    shake.Update(&Batch());
    EXPECT_FALSE(shake.IsActive());
}

TEST_F(cLayerShakeTest, ADeactivatedShakeLeavesTheLayersAlone)
{
    cLayerShake shake;
    shake.Start();
    shake.Deactivate();
    Step(0.1);
    shake.Update(&Batch());
    EXPECT_EQ(Batch().GetLayerTransformFirst(), -100);
    EXPECT_FALSE(shake.IsActive());
}

} // namespace
