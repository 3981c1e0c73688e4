/*
 * Checks Ease(t, type, f) from three sides: against the curves written again in double precision,
 * against values worked out by hand, and by properties such as end points and peaks. The frequency
 * f matters only to the oscillating curves. A type number without a curve of its own gives back t
 * unchanged, even outside 0 to 1.
 */
#include "Engine/dev/core/ease.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The curves worked out again in double precision, straight from their definitions.
double Reference(int type, double t, double f)
{
    const double pi = 3.1415927;
    // Each half swings between 0 and 0.5, so the sum stays within 0 to 1. At phase 0 it is 0.5 +
    // 0.25 = 0.75.
    auto wave = [&](double c, double s) { return (std::cos(c * t * f) + 1) / 4 + (std::sin(s * t * f) + 1) / 4; };
    auto swing = [&](double k) { return (std::sin(k * t * f) + 1) / 2; };
    // The second half is the first one turned about the middle: with p = 2 and t = 0.75, 0.5 + (1
    // - 0.25) / 2 = 0.875.
    auto inOut = [&](double p) {
        return t < 0.5 ? std::pow(2 * t, p) / 2 : 0.5 + (1 - std::pow(2 - 2 * t, p)) / 2;
    };
    // A triangle that climbs from 0 to 1 at t = 0.5 and falls back; feeding it to another curve
    // gives an out-and-back shape.
    const double h = t <= 0.5 ? 2 * t : 2 - 2 * t;
    switch (type) {
    case 13: return t < 0.5 ? 2 * t * t : t;
    case 101: return wave(0.88, 1.33);
    case 102: return wave(1.32, 1.995);
    case 103: return inOut(3);
    case 104: return inOut(2);
    case 105: return swing(2.66);
    case 106: return h;
    case 107: {
        double u = (std::sin(10 * pi * t * f) + 1) / 2;
        double k = u <= 0.5 ? 0.45 * t : 0.55 * t;
        double v = u <= 0.5 ? 2 * u : 2 - 2 * u;
        // v mixes between k and 1 - k. With f = 0 and t = 0.5, u is 0.5, k is 0.225 and v is 1,
        // giving 0.775.
        return (1 - k) * v + (1 - v) * k;
    }
    case 108: return std::pow(t, 1.5) + t * (1 - t);
    case 109: return swing(5);
    case 110: return t * t;
    case 111:
    case 112: return std::sqrt(t);
    case 113: return inOut(1.2);
    case 114: return wave(6.88, 5.33);
    case 115: return wave(7.88, 6.33);
    case 116: return wave(8.88, 7.33);
    case 117: return wave(9.88, 8.33);
    case 118: return wave(10.88, 9.33);
    case 119: return std::pow(h, 0.25);
    // The phase grows as t - t * t / 2, so the swing slows down and stands still at t = 1.
    case 120: return (std::sin(2.66 * (1 - t / 2) * t * f) + 1) / 2;
    case 121: return t * t * t;
    case 122: return std::pow(t, 1.5);
    case 123: return std::pow(t, 0.25);
    case 124: return std::pow(t, 0.125);
    case 125: return Reference(113, h, f);
    case 126: return Reference(103, h, f);
    case 127: return Reference(128, h, f);
    case 128: return std::pow(t, 10.0 / 19.0);
    case 129: return swing(10);
    case 130: return swing(0.3);
    case 131: return t < 0.5 ? t : 0.5 + (1 - (2 - 2 * t) * (2 - 2 * t)) / 2;
    case 140:
    case 141: {
        double k = type == 140 ? 3 : 5;
        // The first half climbs towards 1. After that sin + 1 is not below 0, so the wobble stays
        // at or above 1 and its height shrinks to nothing at t = 1.
        return t < 0.5 ? 2 * t : 1 + (std::sin(k * pi * t) + 1) * 0.1 * (1 - 2 * (t - 0.5));
    }
    default: return t;
    }
}

std::vector<int> AllCurveTypes()
{
    std::vector<int> types{13};
    for (int type = 101; type <= 131; ++type)
        types.push_back(type);
    types.push_back(140);
    types.push_back(141);
    return types;
}

TEST(Ease, EveryCurveMatchesItsDefinitionAcrossTheRange)
{
    // Frequencies chosen so that curve 107 never sits exactly on its branch point, where
    // float and double may take different sides.
    const float ts[] = {0.0f, 0.5f, 1.0f, 0.1f, 0.25f, 0.3f, 0.7f, 0.75f, 0.9f};
    const float fs[] = {0.77f, 2.3f};
    for (int type : AllCurveTypes())
        for (float f : fs)
            for (float t : ts) {
                double expected = Reference(type, t, f);
                // The absolute part covers expected values near 0, where a relative one alone
                // would allow almost nothing.
                EXPECT_NEAR(Ease(t, type, f), expected, 1e-4 + 1e-5 * std::fabs(expected))
                    << "type " << type << " t " << t << " f " << f;
            }
}

TEST(Ease, HandWorkedValues)
{
    struct Case {
        int type;
        float t;
        float f;
        float expected;
    };
    // Type 119 at 0.125 has h = 0.25, whose fourth root is 0.7071. Type 126 at 0.875 has h = 0.25
    // as well, and 4 x 0.25 cubed is 0.0625.
    const Case cases[] = {
        {13, 0.25f, 1, 0.125f},      {13, 0.75f, 1, 0.75f},
        {103, 0.25f, 1, 0.0625f},    {103, 0.75f, 1, 0.9375f},
        {104, 0.25f, 1, 0.125f},     {104, 0.75f, 1, 0.875f},
        {131, 0.25f, 1, 0.25f},      {131, 0.75f, 1, 0.875f},
        {106, 0.25f, 1, 0.5f},       {106, 0.75f, 1, 0.5f},
        {108, 0.25f, 1, 0.3125f},    {110, 0.3f, 1, 0.09f},
        {111, 0.25f, 1, 0.5f},       {112, 0.25f, 1, 0.5f},
        {121, 0.5f, 1, 0.125f},      {122, 0.25f, 1, 0.125f},
        {123, 0.0625f, 1, 0.5f},     {124, 1.0f / 256, 1, 0.5f},
        {119, 0.125f, 1, 0.70710678f},
        {126, 0.25f, 1, 0.5f},       {126, 0.875f, 1, 0.0625f},
        // sin(2.25 pi) = sqrt(2)/2: 1 + 1.7071068 x 0.1 x 0.5
        {140, 0.75f, 1, 1.0853553f},
        // sin(3.75 pi) = -sqrt(2)/2
        {141, 0.75f, 1, 1.0146447f},
        // sin(pi/2): 2.66 t f = pi/2
        {105, 1.0f, 3.1415927f / 5.32f, 1.0f},
        {109, 0.5f, 3.1415927f / 5.0f, 1.0f},
        {129, 0.5f, -3.1415927f / 10.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ease(c.t, c.type, c.f), c.expected, 2e-6f) << "type " << c.type << " t " << c.t;
}

TEST(Ease, EndsAndMiddlesOfTheShapedCurves)
{
    for (int type : {106, 119, 125, 126, 127}) {
        EXPECT_EQ(Ease(0.0f, type, 1), 0.0f) << type;
        EXPECT_EQ(Ease(1.0f, type, 1), 0.0f) << type;
        EXPECT_EQ(Ease(0.5f, type, 1), 1.0f) << type;
        // Being lower on both sides puts the peak at 0.5 itself.
        EXPECT_LT(Ease(0.4f, type, 1), 1.0f) << type;
        EXPECT_LT(Ease(0.6f, type, 1), 1.0f) << type;
    }
    for (int type : {103, 104, 113}) {
        EXPECT_EQ(Ease(0.0f, type, 1), 0.0f) << type;
        EXPECT_EQ(Ease(0.5f, type, 1), 0.5f) << type;
        EXPECT_EQ(Ease(1.0f, type, 1), 1.0f) << type;
    }
    EXPECT_EQ(Ease(0.5f, 140, 1), 1.0f);
    EXPECT_NEAR(Ease(1.0f, 140, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(Ease(1.0f, 141, 1), 1.0f, 1e-6f);
    // sin(2.5 pi) = 1: curve 141 is already above 1 in the middle.
    EXPECT_NEAR(Ease(0.5f, 141, 1), 1.2f, 1e-6f);
    EXPECT_NEAR(Ease(0.49f, 141, 1), 0.98f, 1e-6f);
}

TEST(Ease, OscillationsHoldTheirPhaseZeroValueWithoutFrequency)
{
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // With f = 0 the phase is 0 for any t, which leaves (0 + 1) / 2 for the single swings.
        for (int type : {105, 109, 120, 129, 130})
            EXPECT_EQ(Ease(t, type, 0.0f), 0.5f) << type;
        for (int type : {101, 102, 114, 115, 116, 117, 118})
            EXPECT_EQ(Ease(t, type, 0.0f), 0.75f) << type;
    }
    // Phase 0 of 107 is its branch point: v = 1, so the value falls with t.
    EXPECT_NEAR(Ease(0.5f, 107, 0.0f), 1.0f - 0.45f * 0.5f, 1e-6f);
    // Frequency matters: the same t with two frequencies differs.
    EXPECT_NE(Ease(0.3f, 109, 1.0f), Ease(0.3f, 109, 2.0f));
}

TEST(Ease, UnknownTypesAreLinear)
{
    // The list takes the direct neighbours of the known types, such as 12 and 14 around 13,
    // besides values far away from them.
    for (int type : {0, 1, 12, 14, 50, 100, 132, 139, 142, -1, 100000})
        for (float t : {0.0f, 0.37f, 1.0f, 1.5f, -0.25f})
            EXPECT_EQ(Ease(t, type, 3.0f), t) << type;
}

} // namespace
