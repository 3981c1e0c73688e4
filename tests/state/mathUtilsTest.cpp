/*
 * Checks the random helpers, smoothing functions, segment intersection and angle wrapping against
 * values worked out by hand. The random tests replace the platform's random source with a fixed
 * script, so their results depend on how many draws a helper takes and in which order. A helper
 * that draws once more or less shifts every later expectation in the same script.
 */
#include "game/state/mathUtils.h"
#include "platform/os/Random.h"

#include <cmath>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Feeds the 15-bit generator a fixed series of draws.
class ScriptedRandom : public ::testing::Test {
protected:
    // Drops draws left from an earlier script and installs a source that holds a pointer to this
    // fixture. Once the script has run out, the source gives 0 instead of reading an empty deque.
    void Script(std::initializer_list<int> draws)
    {
        m_draws.assign(draws.begin(), draws.end());
        plat::SetRandomSource([this] {
            int v = m_draws.empty() ? 0 : m_draws.front();
            if (!m_draws.empty())
                m_draws.pop_front();
            return v;
        });
    }
    // The lambda must go while m_draws still exists; left installed, it would point to a destroyed
    // fixture in the next test.
    void TearDown() override { plat::SetRandomSource(nullptr); }
    std::deque<int> m_draws;
};

TEST_F(ScriptedRandom, DrawsScaleFifteenBits)
{
    // A draw d counts as d / 32768, so 16384 is 0.5, and 32767 stays just below 1.
    Script({16384, 32767, 8192, 12345, 16384});
    EXPECT_FLOAT_EQ(RandomUnit(), 0.5f);
    float top = RandomUnit();
    EXPECT_LT(top, 1.0f);
    EXPECT_GT(top, 0.9999f);
    EXPECT_FLOAT_EQ(RandomUpTo(8.0f), 2.0f);
    // The result is the remainder, 12345 % 10 = 5; scaling the draw to ten would give 3.
    EXPECT_EQ(RandomBelow(10), 5);
    // The bounds may come in reverse order: halfway from 5 to 1 is 3.
    EXPECT_FLOAT_EQ(RandomRange(5.0f, 1.0f), 3.0f);
}

TEST_F(ScriptedRandom, RandomBelowZeroDoesNotDivide)
{
    Script({777});
    // An integer remainder by zero is undefined, so a limit of 0 must be answered without one.
    EXPECT_EQ(RandomBelow(0), 0);
}

TEST_F(ScriptedRandom, BoolAndSignCompareTwoDraws)
{
    // Each call takes two draws and is true, or +1, only if the first is smaller: 100 and 200 give
    // true, 200 and 100 false.
    Script({100, 200, 200, 100, 300, 300, 1, 2, 2, 1});
    EXPECT_TRUE(RandomBool());
    EXPECT_FALSE(RandomBool());
    EXPECT_FALSE(RandomBool()); // equal draws
    EXPECT_EQ(RandomSign(), 1.0f);
    EXPECT_EQ(RandomSign(), -1.0f);
}

TEST_F(ScriptedRandom, UnitVectorTakesXFromTheThirdDraw)
{
    // Draws are mapped by d / 32768 * 2 - 1, so these become -1, 0 and almost 1. They fill z, then
    // y, then x, before the division by the length.
    Script({0, 16384, 32767});
    Vec3 v;
    RandomUnitVector3(v);
    float r3 = 32767.0f / 32768.0f * 2.0f - 1.0f;
    float length = std::sqrt(r3 * r3 + 1.0f);
    EXPECT_NEAR(v.x, r3 / length, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, -1.0f / length, 1e-6f);

    // Three middle draws have no direction: a zero vector rather than NaN.
    Script({16384, 16384, 16384});
    RandomUnitVector3(v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(Smoothing, StepLerpPingPongClamp)
{
    EXPECT_FLOAT_EQ(PingPong(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(PingPong(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(SmoothStep01(-1.0f), 0.0f);
    // t * t * (3 - 2 * t) at 0.25 is 0.0625 * 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(SmoothStep01(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(SmoothStep01(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(SmoothLerp(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(SmoothLerp(0.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(SmoothLerp(4.0f, 10.0f, -1.0f), 4.0f);
    EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
}

TEST(Smoothing, SmoothDampFollowsTheFormula)
{
    float velocity = 0.0f;
    float result = SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 100.0f, 0.1f);
    // With smoothTime 1 the rate is 2 / 1 = 2, and times the step of 0.1 that makes x = 0.2. k is
    // 1 / (1 + x + 0.48 x² + 0.235 x³), hence the 0.04 and 0.008.
    float k = 1.0f / (1.0f + 0.2f + 0.48f * 0.04f + 0.235f * 0.008f);
    EXPECT_NEAR(velocity, 4.0f * k, 1e-5f);
    EXPECT_NEAR(result, 10.0f - 12.0f * k, 1e-5f);

    // The change is limited to maxSpeed x smoothTime.
    velocity = 0.0f;
    // The limit is 2 * 1 = 2, so the distance of 10 is cut to 2 and the formula runs as if the
    // target were 2.
    float limited = SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 2.0f, 0.1f);
    EXPECT_NEAR(limited, 2.0f - 2.4f * k, 1e-5f);
    EXPECT_NEAR(velocity, 0.8f * k, 1e-5f);

    float v1 = 1.0f;
    float v2 = 1.0f;
    // A smoothTime of 0 is raised to 0.0001, so both calls must agree exactly; without that floor
    // 2 / smoothTime would divide by zero.
    float a = SmoothDamp(3.0f, 1.0f, v1, 0.0f, 50.0f, 0.016f);
    float b = SmoothDamp(3.0f, 1.0f, v2, 0.0001f, 50.0f, 0.016f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(v1, v2);
    EXPECT_TRUE(std::isfinite(a));
}

TEST(Segments, IntersectionInsideTheWidenedRanges)
{
    Vec2 out{-1, -1};
    EXPECT_TRUE(IntersectSegments2D({0, 0}, {2, 2}, {0, 2}, {2, 0}, out, 0.0f));
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);

    // A failed call must leave the output alone, and 7 serves as the mark for that.
    Vec2 untouched{7, 7};
    EXPECT_FALSE(IntersectSegments2D({0, 0}, {1, 1}, {0, 1}, {1, 2}, untouched, 10.0f)); // parallel
    EXPECT_FALSE(IntersectSegments2D({0, 0}, {1, 1}, {0, 4}, {4, 0}, untouched, 0.0f));  // lines cross at 2,2
    EXPECT_EQ(untouched.x, 7.0f);
    // The point 2,2 lies at parameter 2 on the first segment, past its end at 1 but within 1 + 1.
    // The tolerance is thus in units of the parameter, not of length, and the point is not pulled
    // back onto the segment.
    EXPECT_TRUE(IntersectSegments2D({0, 0}, {1, 1}, {0, 4}, {4, 0}, out, 1.0f));
    EXPECT_NEAR(out.x, 2.0f, 1e-6f);
}

TEST(Angles, WrapTurnLandsInOneTurn)
{
    constexpr float kTurn = 6.2831855f;
    // Pairs of input and expected angle. NaN and the infinities have no place in a turn and give
    // 0.
    const struct {
        float in;
        float out;
    } cases[] = {
        {0.0f, 0.0f}, {1.0f, 1.0f}, {kTurn, 0.0f}, {-1.0f, kTurn - 1.0f}, {7.0f, 7.0f - kTurn},
        {-3.0f * kTurn - 0.5f, kTurn - 0.5f}, {-kTurn / 4, 0.75f * kTurn}, {2.5f * kTurn, kTurn / 2},
        {NAN, 0.0f}, {INFINITY, 0.0f}, {-INFINITY, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WrapTurn(c.in), c.out, 1e-4f) << c.in;
    // Far beyond where subtracting a turn still changes the float.
    const float huge = WrapTurn(1e30f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LT(huge, kTurn);
    // Floats near 6.28 are about 4.8e-7 apart, so adding a turn to -1e-9 rounds to the turn
    // itself, which is outside the half-open range.
    EXPECT_LT(WrapTurn(-1e-9f), kTurn) << "a tiny negative angle must not round up to a whole turn";
}

} // namespace
