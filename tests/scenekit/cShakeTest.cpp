/*
 * Two kinds of shake and an orbit jitter are run on windows of one shown group, and their movement
 * is compared with worked-out amounts. The group shake is read from the windows' positions, the
 * window shake from the drawn vertices, and the jitter from its angle and the window's centre. For
 * the shakes a frame is Step, which moves the clock, followed by the shake's Update. The direction
 * of a shake is left open, so the tests compare absolute offsets.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cOrbitJitter.h"
#include "game/scenekit/cShakeGroup.h"
#include "game/scenekit/cShakeWindow.h"

#include <cmath>
#include <numbers>

using namespace guimgr;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class cShakeTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        Gui().AddGroup(1);
        Gui().ShowGroup(1);
    }

    // The position is the top left corner and y grows upwards: with a size of 0.2 by 0.2, a window
    // at (0, 0.1) has its centre at (0.1, 0).
    cWindow* AddWindow(int id, int layer, Vec2 position)
    {
        cWindow* w = Gui().AddWindow(1);
        w->Init(layer, id, &GetNullTexture(), position, {0.2f, 0.2f});
        return w;
    }

    // Seconds from the first update until the shake reports inactive, in 0.05 s frames.
    template <class Shake>
    float RunUntilInactive(Shake& shake)
    {
        float t = 0.0f;
        // The limit of 400 frames, 20 s of game time, ends the loop if a shake never stops. The
        // result is a whole number of frames, hence the callers' tolerance of just over 0.05.
        for (int i = 0; i < 400 && shake.IsActive(); ++i) {
            Step(0.05);
            shake.Update();
            t += 0.05f;
        }
        return t;
    }

    // The left x of the first drawn vertex of the queued windows.
    float DrawnLeft()
    {
        Gui().Render();
        Gui().DrawSprites();
        const auto& draws = m_scope->Device().Draws();
        // NAN marks that nothing was drawn; a comparison with it fails, so a missing draw can't
        // pass for a position.
        return draws.empty() || draws.back().vertices.empty() ? NAN : draws.back().vertices[0].x;
    }
};

class cShakeGroupTest : public cShakeTest {};
class cShakeWindowTest : public cShakeTest {};
class cOrbitJitterTest : public cShakeTest {};

TEST_F(cShakeGroupTest, AGroupShakeOfFullStrengthLastsTwiceItsBaseAndMovesAboutTheRestPositions)
{
    cWindow* a = AddWindow(1, 1, {0.1f, 0.2f});
    cWindow* b = AddWindow(2, 1, {-0.3f, 0.0f});
    cShakeGroup shake;
    shake.AddWindow(a);
    shake.AddWindow(b);
    shake.strength = 3.0f;
    shake.baseDuration = 0.5f;
    shake.amplitude = 0.05f;
    shake.moveTime = 0.0f;
    shake.Start();
    EXPECT_FLOAT_EQ(shake.strength, 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(shake.GetDuration(), 1.0f);

    // These ten frames cover the first half of the 1.0 s. In the last one i is 9, so the offset is
    // 0.05 * 10 / 20 = 0.025.
    for (int i = 0; i < 10; ++i) {
        Step(0.05);
        shake.Update();
        Step(0.0); // the zero-time move lands at the next tween step
        // t grows with time: after i + 1 frames of 0.05 s the amount is (i + 1) / 20 of it.
        const float amp = 0.05f * static_cast<float>(i + 1) / 20.0f;
        EXPECT_NEAR(std::fabs(a->GetPosition()->x - 0.1f), amp, 1e-4f);
        EXPECT_NEAR(std::fabs(b->GetPosition()->y - 0.0f), amp, 1e-4f);
    }
    EXPECT_TRUE(shake.IsActive());
    // 0.5 s has already gone by, so about 0.5 s remains.
    EXPECT_NEAR(RunUntilInactive(shake), 0.5f, 0.051f) << "1.0 s in all";
}

TEST_F(cShakeWindowTest, AWindowShakeOfFullStrengthLastsItsBaseAndResetsTheLayersAtItsEnd)
{
    AddWindow(1, 5, {0.0f, 0.2f});
    const float rest = DrawnLeft();
    ASSERT_FALSE(std::isnan(rest));

    cShakeWindow shake;
    // The window's layer 5 lies inside the range 4 to 6 that is shaken.
    shake.firstLayer = 4;
    shake.lastLayer = 6;
    shake.strength = 1.0f;
    shake.baseDuration = 2.5f;
    shake.amplitude = 0.1f;
    shake.Start();
    // The duration is twice the base, but the timer starts at 2.5 s, so 5.0 - 2.5 leaves the base
    // of 2.5 s to run.
    EXPECT_FLOAT_EQ(shake.duration, 5.0f);
    EXPECT_FLOAT_EQ(shake.timer.GetElapsed(), 2.5f) << "starts half-way in";

    Step(1.0);
    shake.Update();
    EXPECT_TRUE(shake.IsActive());
    // 3.5 s of 5: the view moves by 0.7 of the amplitude, left or right.
    EXPECT_NEAR(std::fabs(DrawnLeft() - rest), 0.07f, 1e-4f);

    // The 1.0 s stepped above is added to the time still measured here.
    EXPECT_NEAR(RunUntilInactive(shake) + 1.0f, 2.5f, 0.051f);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_NEAR(DrawnLeft(), rest, 1e-6f) << "the layers are back where they were";
}

TEST_F(cOrbitJitterTest, OrbitJitterJumpsAcrossTheCircleWithinItsLimit)
{
    cWindow* w = AddWindow(1, 1, {0.0f, 0.1f}); // centre (0.1, 0)
    cOrbitJitter jitter(0.2f, 0.05f, w);
    EXPECT_NEAR(jitter.GetCentre().x, 0.1f, 1e-6f);
    for (int i = 0; i < 20; ++i) {
        const float before = jitter.GetAngle();
        jitter.Step();
        // The expected angle is half a turn further on, brought back into one turn; the jitter may
        // miss it by its limit of 0.2.
        float turned = before + kPi;
        if (turned > 2.0f * kPi)
            turned -= 2.0f * kPi;
        EXPECT_LE(std::fabs(jitter.GetAngle() - turned), 0.2f + 1e-5f);
        const Vec2 c = w->GetCentre();
        // Whatever the angle, the window's centre stays 0.05 from the centre taken at
        // construction.
        EXPECT_NEAR(std::hypot(c.x - 0.1f, c.y), 0.05f, 1e-5f);
    }
    jitter.SetAngle(kPi / 2.0f);
    // With no random part the angle moves by exactly half a turn: 0.5 pi becomes 1.5 pi, and the
    // next 2.5 pi wraps to 0.5 pi.
    jitter.StepKeepAngle();
    EXPECT_NEAR(jitter.GetAngle(), 1.5f * kPi, 1e-5f);
    jitter.StepKeepAngle();
    EXPECT_NEAR(jitter.GetAngle(), 0.5f * kPi, 1e-5f);

    // A negative limit has a full turn added, so -1 gives about 5.28, while the positive 5.0 is
    // cut to pi.
    cOrbitJitter negative(-1.0f, 0.05f, w);
    EXPECT_NEAR(negative.GetAngleLimit(), 2.0f * kPi - 1.0f, 1e-5f);
    cOrbitJitter wide(5.0f, 0.05f, w);
    EXPECT_NEAR(wide.GetAngleLimit(), kPi, 1e-6f);
}

} // namespace
