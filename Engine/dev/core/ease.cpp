/*
 * Turns a progress value and a curve number into an eased value, without stored state. Ease picks
 * the formula; the helpers cover shapes that several curve numbers share. Some curves run from 0
 * to 1, some return to 0 at the end, and the oscillating ones scale their phase by f and need not
 * start at 0 or end at 1.
 */
#include "Engine/dev/core/ease.h"

#include <cmath>

namespace {

const float kPi = 3.1415927f;

// First formula below t = 0.5 ("in"), the second from there on ("out").
float InOut(float t, float in, float out)
{
    return t < 0.5f ? in : out;
}

// Rises over the first half, falls back over the second.
float OutAndBack(float t)
{
    return t <= 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
}

// Each term spans 0..0.5, so the sum stays in 0..1; at t = 0 it is 0.5 + 0.25 = 0.75.
float Wave(float cosRate, float sinRate, float t, float f)
{
    return (std::cos(cosRate * t * f) + 1.0f) / 4.0f + (std::sin(sinRate * t * f) + 1.0f) / 4.0f;
}

float Swing(float rate, float t, float f)
{
    return (std::sin(rate * t * f) + 1.0f) / 2.0f;
}

// The halves meet at 0.5. With power 3, t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375. Outside
// 0..1 a fractional power gets a negative base and yields NaN.
float PowerInOut(float t, float power)
{
    if (t < 0.5f)
        return std::pow(2.0f * t, power) / 2.0f;
    return 0.5f + (1.0f - std::pow(2.0f - 2.0f * t, power)) / 2.0f;
}

float Overshoot(float t, float rate)
{
    if (t < 0.5f)
        return 2.0f * t;
    // The bump is at most 0.2 above 1 and shrinks to nothing at t = 1.
    return 1.0f + (std::sin(rate * kPi * t) + 1.0f) * 0.1f * (1.0f - 2.0f * (t - 0.5f));
}

} // namespace

float Ease(float t, int type, float f)
{
    switch (type) {
    case 13:
        return InOut(t, 2.0f * t * t, t);
    case 101:
        return Wave(0.88f, 1.33f, t, f);
    case 102:
        return Wave(1.32f, 1.995f, t, f);
    case 103:
        return PowerInOut(t, 3.0f);
    case 104:
        if (t < 0.5f)
            return 2.0f * t * t;
        return 0.5f + (1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) / 2.0f;
    case 105:
        return Swing(2.66f, t, f);
    case 106:
        return OutAndBack(t);
    case 107: {
        float u = (std::sin(10.0f * kPi * t * f) + 1.0f) / 2.0f;
        // v is a triangle wave over u; the blend narrows the swing around 0.5 as t grows, from
        // 0..1 at t = 0 to 0.45..0.55 at t = 1.
        if (u <= 0.5f) {
            float v = 2.0f * u;
            return (1.0f - 0.45f * t) * v + (1.0f - v) * (0.45f * t);
        }
        float v = 2.0f - 2.0f * u;
        return (1.0f - 0.55f * t) * v + (1.0f - v) * (0.55f * t);
    }
    case 108:
        return t * std::sqrt(t) + t * (1.0f - t);
    case 109:
        return Swing(5.0f, t, f);
    case 110:
        return t * t;
    case 111:
    case 112:
        return std::sqrt(t);
    case 113:
        return PowerInOut(t, 1.2f);
    case 114:
        return Wave(6.88f, 5.33f, t, f);
    case 115:
        return Wave(7.88f, 6.33f, t, f);
    case 116:
        return Wave(8.88f, 7.33f, t, f);
    case 117:
        return Wave(9.88f, 8.33f, t, f);
    case 118:
        return Wave(10.88f, 9.33f, t, f);
    case 119:
        return std::sqrt(std::sqrt(OutAndBack(t)));
    case 120:
        // The phase t - t * t / 2 advances ever slower and stands still at t = 1.
        return (std::sin(2.66f * (1.0f - t / 2.0f) * t * f) + 1.0f) / 2.0f;
    case 121:
        return t * t * t;
    case 122:
        return std::pow(t, 1.5f);
    case 123:
        return std::sqrt(std::sqrt(t));
    case 124:
        return std::sqrt(std::sqrt(std::sqrt(t)));
    // These three feed the there-and-back ramp to another curve, so they end at 0; the recursion
    // is one level deep.
    case 125:
        return Ease(OutAndBack(t), 113, f);
    case 126:
        return Ease(OutAndBack(t), 103, f);
    case 127:
        return Ease(OutAndBack(t), 128, f);
    case 128:
        return std::pow(t, 0.5263158f);
    case 129:
        return Swing(10.0f, t, f);
    case 130:
        return Swing(0.3f, t, f);
    case 131:
        if (t < 0.5f)
            return t;
        return 0.5f + (1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) / 2.0f;
    case 140:
        return Overshoot(t, 3.0f);
    case 141:
        return Overshoot(t, 5.0f);
    default:
        return t;
    }
}
