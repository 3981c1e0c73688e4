/*
 * Checks the plat matrix and vector functions against values worked out by hand. The expected
 * numbers fix the conventions: points are row vectors, so the left factor of a product acts first
 * and translation sits in row 3; view space is left-handed, with depth growing ahead of the eye;
 * projected depth runs from 0 to 1. Most tests build a matrix, send a point through it and compare
 * the result using the two helpers below. The tests share nothing else and can run in any order.
 */
#include "platform/gfx/Math.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// An absolute tolerance is needed because the float nearest to half a turn's half is not exact:
// cos(kHalfPi) comes out near -4e-8, not 0.
constexpr float kEps = 1e-5f;
constexpr float kHalfPi = 1.5707963f;

// Uses EXPECT, not ASSERT, so one run reports every component that is off. NaN fails too, since it
// is near nothing.
void ExpectVec3(plat::Vec3 v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, kEps);
    EXPECT_NEAR(v.y, y, kEps);
    EXPECT_NEAR(v.z, z, kEps);
}

// Compares all sixteen cells, including the last row and column, and names the failing cell by row
// and column.
void ExpectMatrix(const plat::Matrix& a, const plat::Matrix& b, float eps = kEps)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "at " << r << "," << c;
}

TEST(Math, PerspectiveFovMatchesTheGameProjection)
{
    // 60 degrees, aspect 4:3, depth 0.5..2: cot 30 = sqrt 3.
    plat::Matrix p = plat::MatrixPerspectiveFovLH(1.0471976f, 4.0f / 3.0f, 0.5f, 2.0f);
    // The x scale is the y scale divided by the aspect: 1.7320508 / (4/3) = 1.2990381.
    EXPECT_NEAR(p.m[0][0], 1.2990381f, kEps);
    EXPECT_NEAR(p.m[1][1], 1.7320508f, kEps);
    // With near n and far f this is f / (f - n) = 2 / 1.5, and m[3][2] below is -n f / (f - n) =
    // -1 / 1.5. At z = 2 that gives 8/3 - 2/3 = 2, which the divide by w = 2 turns into 1.
    EXPECT_NEAR(p.m[2][2], 4.0f / 3.0f, kEps);
    // This 1 copies the view depth into w; with m[3][3] at 0, the later divide is by depth alone.
    EXPECT_NEAR(p.m[2][3], 1.0f, kEps);
    EXPECT_NEAR(p.m[3][2], -2.0f / 3.0f, kEps);
    EXPECT_NEAR(p.m[3][3], 0.0f, kEps);
    EXPECT_NEAR(p.m[0][1] + p.m[1][0] + p.m[3][0] + p.m[3][1], 0.0f, kEps);
    // The near plane maps to depth 0, the far plane to 1, and x is divided by depth.
    ExpectVec3(plat::Vec3TransformCoord({0.0f, 0.0f, 0.5f}, p), 0.0f, 0.0f, 0.0f);
    ExpectVec3(plat::Vec3TransformCoord({1.0f, 0.0f, 2.0f}, p), 1.2990381f / 2.0f, 0.0f, 1.0f);
}

TEST(Math, LookAtIsLeftHanded)
{
    ExpectMatrix(plat::MatrixLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}), plat::MatrixIdentity());
    // Looking along +x with y up: right is -z, and a point ahead has positive depth.
    plat::Matrix v = plat::MatrixLookAtLH({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ExpectVec3(plat::Vec3TransformCoord({2, 0, 0}, v), 0, 0, 2);
    // The right axis is up x forward = (0,1,0) x (1,0,0) = (0,0,-1), so this point lies one unit
    // to the right.
    ExpectVec3(plat::Vec3TransformCoord({0, 0, -1}, v), 1, 0, 0);
    // A moved eye is taken off first.
    plat::Matrix moved = plat::MatrixLookAtLH({1, 2, 3}, {1, 2, 4}, {0, 1, 0});
    // (1,2,5) - (1,2,3) = (0,0,2), and looking along +z adds no turn.
    ExpectVec3(plat::Vec3TransformCoord({1, 2, 5}, moved), 0, 0, 2);
}

TEST(Math, RotationsTurnAxesTheWayRowVectorsDo)
{
    struct Case {
        plat::Matrix m;
        plat::Vec3 in;
        plat::Vec3 out;
    };
    // Each quarter turn takes one axis onto the next in the order x, y, z, x. The axis {0, 0, 2}
    // has length two, so its row holds only if the function normalises the axis it is given.
    const Case cases[] = {
        {plat::MatrixRotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
        {plat::MatrixRotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
        {plat::MatrixRotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {plat::MatrixRotationAxis({0, 0, 2}, kHalfPi), {1, 0, 0}, {0, 1, 0}},
        // A third of a turn about the diagonal cycles the axes.
        {plat::MatrixRotationAxis({1, 1, 1}, 2.0943951f), {1, 0, 0}, {0, 1, 0}},
        {plat::MatrixRotationAxis({1, 1, 1}, 2.0943951f), {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        plat::Vec3 r = plat::Vec3TransformCoord(c.in, c.m);
        ExpectVec3(r, c.out.x, c.out.y, c.out.z);
    }
    // At 0.7 both sine and cosine are well away from 0 and 1, so a misplaced or wrongly signed
    // term shows up here that a quarter turn could hide.
    ExpectMatrix(plat::MatrixRotationAxis({1, 0, 0}, 0.7f), plat::MatrixRotationX(0.7f));
    ExpectMatrix(plat::MatrixRotationAxis({0, 1, 0}, 0.7f), plat::MatrixRotationY(0.7f));
}

TEST(Math, MultiplyAppliesTheLeftMatrixFirst)
{
    plat::Matrix s = plat::MatrixScaling(2, 2, 2);
    plat::Matrix t = plat::MatrixTranslation(1, 0, 0);
    // Scale first: (1,1,1) -> (2,2,2) -> (3,2,2). In the other order below, the move is doubled as
    // well: (2,1,1) -> (4,2,2).
    ExpectVec3(plat::Vec3TransformCoord({1, 1, 1}, s * t), 3, 2, 2);
    ExpectVec3(plat::Vec3TransformCoord({1, 1, 1}, t * s), 4, 2, 2);
    // Directions ignore the translation.
    ExpectVec3(plat::Vec3TransformNormal({1, 1, 1}, s * t), 2, 2, 2);
}

TEST(Math, InverseUndoesAndSingularIsRefused)
{
    // Rotation and translation have determinant 1, so the product's determinant is that of the
    // scaling: 2 x 4 x 0.5 = 4.
    plat::Matrix m = plat::MatrixRotationZ(0.3f) * plat::MatrixTranslation(1, 2, 3) * plat::MatrixScaling(2, 4, 0.5f);
    plat::Matrix inv;
    float det = 0.0f;
    ASSERT_TRUE(plat::MatrixInverse(m, inv, &det));
    EXPECT_NEAR(det, 4.0f, 1e-4f);
    ExpectMatrix(m * inv, plat::MatrixIdentity(), 1e-5f);
    // A zero scale flattens y, which nothing can undo. det still holds about 4 from the call
    // above, so the check for 0 shows that a refused call writes it too.
    EXPECT_FALSE(plat::MatrixInverse(plat::MatrixScaling(1, 0, 1), inv, &det));
    EXPECT_EQ(det, 0.0f);
}

TEST(Math, Transformation2DScalesThenRotatesThenMoves)
{
    // Scale (2, 3) about (1, 1), turn 90 degrees about the origin, move by (5, 0).
    plat::Vec2 scalingCentre{1, 1}, scaling{2, 3}, translation{5, 0};
    // The arguments are scaling centre, scaling angle, scaling, rotation centre, rotation angle
    // and translation. In the trace below, y stays 1 during scaling because the point is level
    // with the centre.
    plat::Matrix m = plat::MatrixTransformation2D(&scalingCentre, 0.0f, &scaling, nullptr, kHalfPi, &translation);
    plat::Vec2 p = plat::Vec2TransformCoord({2, 1}, m);
    EXPECT_NEAR(p.x, 4.0f, kEps); // (2,1) -> (3,1) -> (-1,3) -> (4,3)
    EXPECT_NEAR(p.y, 3.0f, kEps);

    // Scaling along axes turned by 90 degrees: x 2 stretches y.
    plat::Vec2 stretch{2, 1};
    // The scaling angle turns only the axes along which the stretch acts, not the shape: (0,1)
    // becomes (0,2) and (1,0) stays put.
    plat::Matrix turned = plat::MatrixTransformation2D(nullptr, kHalfPi, &stretch, nullptr, 0.0f, nullptr);
    plat::Vec2 up = plat::Vec2TransformCoord({0, 1}, turned);
    plat::Vec2 right = plat::Vec2TransformCoord({1, 0}, turned);
    EXPECT_NEAR(up.x, 0.0f, kEps);
    EXPECT_NEAR(up.y, 2.0f, kEps);
    EXPECT_NEAR(right.x, 1.0f, kEps);
    EXPECT_NEAR(right.y, 0.0f, kEps);

    // Rotation about a centre other than the origin.
    plat::Vec2 centre{1, 0};
    // Taken relative to the centre, (2,0) is (1,0); it turns to (0,1), and adding the centre back
    // gives (1,1).
    plat::Matrix about = plat::MatrixTransformation2D(nullptr, 0.0f, nullptr, &centre, kHalfPi, nullptr);
    plat::Vec2 q = plat::Vec2TransformCoord({2, 0}, about);
    EXPECT_NEAR(q.x, 1.0f, kEps);
    EXPECT_NEAR(q.y, 1.0f, kEps);
    // A null pointer stands for no scaling, no move or a centre at the origin, so nothing given
    // means nothing changed.
    ExpectMatrix(plat::MatrixTransformation2D(nullptr, 0, nullptr, nullptr, 0, nullptr), plat::MatrixIdentity());
}

TEST(Math, OrthoMapsThePixelBox)
{
    // The arguments run left, right, bottom, top, near, far. A bottom of 600 and a top of 0 flip
    // y, so pixel rows count downwards while clip space counts up.
    plat::Matrix o = plat::MatrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1);
    ExpectVec3(plat::Vec3TransformCoord({0, 0, 0}, o), -1, 1, 0);
    ExpectVec3(plat::Vec3TransformCoord({800, 600, 1}, o), 1, -1, 1);
}

TEST(Math, CatmullRomPassesThroughItsInnerPoints)
{
    plat::Vec2 p0{0, 0}, p1{0, 1}, p2{1, 2}, p3{0, 3};
    // The parameter runs from the second point at 0 to the third at 1; the outer two only bend the
    // curve.
    plat::Vec2 a = plat::Vec2CatmullRom(p0, p1, p2, p3, 0.0f);
    plat::Vec2 b = plat::Vec2CatmullRom(p0, p1, p2, p3, 1.0f);
    EXPECT_NEAR(a.x, 0.0f, kEps);
    EXPECT_NEAR(a.y, 1.0f, kEps);
    EXPECT_NEAR(b.x, 1.0f, kEps);
    EXPECT_NEAR(b.y, 2.0f, kEps);
    // x: 0.5 (0 + 0.5 + 4 x 0.25 - 3 x 0.125) = 0.5625; y is on a straight line: 1.5.
    plat::Vec2 mid = plat::Vec2CatmullRom(p0, p1, p2, p3, 0.5f);
    EXPECT_NEAR(mid.x, 0.5625f, kEps);
    EXPECT_NEAR(mid.y, 1.5f, kEps);
    // Only the last point has a z, so z shows that point's weight alone: 5 x -0.0625.
    plat::Vec3 m3 = plat::Vec3CatmullRom({0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {0, 3, 5}, 0.5f);
    EXPECT_NEAR(m3.z, -0.3125f, kEps); // 0.5 (-5 x 0.25 + 5 x 0.125)
}

TEST(Math, VectorHelpers)
{
    ExpectVec3(plat::Vec3Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    EXPECT_FLOAT_EQ(plat::Vec3Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    ExpectVec3(plat::Vec3Normalize({0, 3, 4}), 0, 0.6f, 0.8f);
    // A zero vector has no direction; it must come back as zero, where dividing by its length
    // would give NaN.
    ExpectVec3(plat::Vec3Normalize({0, 0, 0}), 0, 0, 0);
    EXPECT_FLOAT_EQ(plat::Vec2Length({3, 4}), 5.0f);
    plat::Vec2 l = plat::Vec2Lerp({0, 0}, {2, 4}, 0.25f);
    EXPECT_FLOAT_EQ(l.x, 0.5f);
    EXPECT_FLOAT_EQ(l.y, 1.0f);
}

} // namespace

namespace {

// Fills the upper left cells and leaves the others as a default-constructed Matrix has them, so
// the comparisons below need that default to match a rotation's last row and column. Nothing
// checks the bounds: give at most four rows of four.
plat::Matrix Rows3(std::initializer_list<std::initializer_list<float>> rows)
{
    plat::Matrix m;
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (float v : row)
            m.m[r][c++] = v;
        ++r;
    }
    return m;
}

} // namespace

// Worked by hand: roll turns about Z first, then pitch about X, then yaw about Y.
TEST(Math, YawPitchRollRollsThenPitchesThenYaws)
{
    struct sCase {
        float yaw, pitch, roll;
        plat::Matrix expected;
    };
    // Row i is where axis i ends up. For yaw and roll together, x rolls to y and yaw leaves it
    // there, while y rolls to -x and yaw takes that to +z.
    const sCase cases[] = {
        {kHalfPi, 0, 0, Rows3({{0, 0, -1}, {0, 1, 0}, {1, 0, 0}})},
        {0, kHalfPi, 0, Rows3({{1, 0, 0}, {0, 0, 1}, {0, -1, 0}})},
        {0, 0, kHalfPi, Rows3({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}})},
        {kHalfPi, 0, kHalfPi, Rows3({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}})},
        {kHalfPi, kHalfPi, 0, Rows3({{0, 0, -1}, {1, 0, 0}, {0, -1, 0}})},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        ExpectMatrix(plat::MatrixRotationYawPitchRoll(c.yaw, c.pitch, c.roll), c.expected);
    }
    // Unequal angles with mixed signs make all the terms count, so a changed order of the three
    // factors cannot pass.
    const float yaw = -2.6f, pitch = 1.1f, roll = 0.4f;
    ExpectMatrix(plat::MatrixRotationYawPitchRoll(yaw, pitch, roll),
                 plat::MatrixRotationZ(roll) * plat::MatrixRotationX(pitch) * plat::MatrixRotationY(yaw));
}
