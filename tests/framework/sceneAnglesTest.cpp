/*
 * Checks that VectorAngle gives the direction from a first point to a second in radians within
 * zero to one turn, alike for four floats and for an array of four, and that WrapAngle brings
 * loose angles into the same range.
 */
#include "game/framework/sceneAngles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

struct sAngleCase {
    float x0, y0, x1, y1;
    float angle;
};

class VectorAngleTest : public ::testing::TestWithParam<sAngleCase> {};

TEST_P(VectorAngleTest, DirectionFromTheFirstPointInZeroToTwoPi)
{
    const sAngleCase& c = GetParam();
    EXPECT_NEAR(VectorAngle(c.x0, c.y0, c.x1, c.y1), c.angle, 1e-5f);
    const float segment[4] = {c.x0, c.y0, c.x1, c.y1};
    EXPECT_NEAR(VectorAngle(segment), c.angle, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, VectorAngleTest,
                         ::testing::Values(sAngleCase{0, 0, 1, 0, 0.0f}, sAngleCase{0, 0, 0, 1, kPi / 2},
                                           sAngleCase{0, 0, -1, 0, kPi}, sAngleCase{0, 0, 0, -1, 1.5f * kPi},
                                           sAngleCase{1, 1, 0, 0, 1.25f * kPi}, sAngleCase{0.3f, 0.3f, 0.3f, 0.3f, 0.0f}));

// A hair below the x axis must not round up to a full turn.
TEST(VectorAngleEdgeTest, StaysBelowAFullTurn)
{
    // Floats near 6.28 lie about 4.8e-7 apart, so -1e-8 plus a turn rounds to the turn itself.
    const float turn = 6.2831855f;
    EXPECT_LT(VectorAngle(0.0f, 0.0f, 1.0f, -1e-7f), turn);
    EXPECT_GE(VectorAngle(0.0f, 0.0f, 1.0f, -1e-7f), 0.0f);
    EXPECT_LT(WrapAngle(-1e-8f), turn);
}

TEST(WrapAngleTest, BringsAnglesIntoOneTurn)
{
    EXPECT_NEAR(WrapAngle(-0.5f), 2 * kPi - 0.5f, 1e-5f);
    EXPECT_NEAR(WrapAngle(7.0f), 7.0f - 2 * kPi, 1e-5f);
    EXPECT_EQ(WrapAngle(NAN), 0.0f);
}

} // namespace
