/*
 * Gives scenes random draws, easing curves, damping, a segment crossing test and angle wrapping.
 * The random functions share one generator, so the number and order of their draws affect every
 * later result; the rest keep no state, and damping leaves its velocity with the caller.
 */
#include "game/state/mathUtils.h"

#include "platform/os/Random.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest 15-bit draw, 32767, gives about 0.99997, which keeps RandomUnit below 1.
constexpr float kInv32768 = 1.0f / 32768.0f;

} // namespace

float RandomUnit()
{
    return static_cast<float>(plat::Rand15()) * kInv32768;
}

float RandomUpTo(float x)
{
    return RandomUnit() * x;
}

// The zero test avoids a division by zero. Results cannot exceed 32767, however large n is.
int RandomBelow(int n)
{
    if (n == 0)
        return 0;
    return plat::Rand15() % n;
}

// For ends 5 and 2 the width is 3 and the start 2, so a draw of 0.5 gives 3.5.
float RandomRange(float a, float b)
{
    return RandomUnit() * std::fabs(a - b) + std::min(a, b);
}

// Takes two draws, and equal ones give false, so true is very slightly the rarer answer.
bool RandomBool()
{
    float u1 = RandomUnit();
    float u2 = RandomUnit();
    return u2 > u1;
}

float RandomSign()
{
    return RandomBool() ? 1.0f : -1.0f;
}

// Picks a point in a cube and scales it to length 1, so directions towards the corners are
// somewhat more frequent. The first draw goes to z and the last to x. Three draws of 16384 each
// map to 0, the case with no direction.
void RandomUnitVector3(Vec3& out)
{
    auto draw = [] { return static_cast<float>(plat::Rand15()) * kInv32768 * 2.0f - 1.0f; };
    float r1 = draw();
    float r2 = draw();
    float r3 = draw();
    Vec3 v{r3, r2, r1};
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0f) {
        out = Vec3{};
        return;
    }
    out = Vec3{v.x / length, v.y / length, v.z / length};
}

float PingPong(float x)
{
    return x <= 0.5f ? 2.0f * x : 2.0f * (1.0f - x);
}

float Clamp(float value, float low, float high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

float SmoothStep01(float x)
{
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 1.0f;
    return x * x * (3.0f - 2.0f * x);
}

float SmoothLerp(float a, float b, float t)
{
    return a + (b - a) * SmoothStep01(Clamp(t, 0.0f, 1.0f));
}

// k approximates exp(-x), the decay over one step. From 0 towards 10 with no velocity, smoothTime
// 1, deltaTime 0.1 and a high maxSpeed, x is 0.2 and k about 0.819; the result is about 0.17 and
// velocity about 3.28.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime)
{
    // The floor keeps the division below finite for a smoothTime of zero or less.
    smoothTime = std::max(smoothTime, 0.0001f);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    return (current - change) + (change + temp) * k;
}

// Crosses the two infinite lines, then checks that the point lies in both segments' ranges. For
// (0,0)-(2,2) and (0,2)-(2,0), det is -8 and the hit is (1,1). Parallel lines give false even when
// they overlap, and out is written only on success.
bool IntersectSegments2D(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, Vec2& out,
                         float tolerance)
{
    float det = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    if (det == 0.0f)
        return false;
    float a = p1.x * p2.y - p1.y * p2.x;
    float b = p3.x * p4.y - p3.y * p4.x;
    Vec2 hit{(a * (p3.x - p4.x) - (p1.x - p2.x) * b) / det, (a * (p3.y - p4.y) - (p1.y - p2.y) * b) / det};

    auto within = [tolerance](float v, float e1, float e2) {
        return v >= std::min(e1, e2) - tolerance && v <= std::max(e1, e2) + tolerance;
    };
    if (!within(hit.x, p1.x, p2.x) || !within(hit.y, p1.y, p2.y) || !within(hit.x, p3.x, p4.x) ||
        !within(hit.y, p3.y, p4.y))
        return false;
    out = hit;
    return true;
}

float WrapTurn(float angle)
{
    constexpr float kTurn = 6.2831855f;
    if (!std::isfinite(angle))
        return 0.0f;
    // fmod, not repeated subtraction: a huge angle would never leave such a loop.
    angle = std::fmod(angle, kTurn);
    // fmod keeps the sign of its input, so -1 stays -1 here and becomes about 5.283.
    if (angle < 0.0f)
        angle += kTurn;
    // A tiny negative angle plus a full turn can round to the full turn itself, which has to
    // become 0.
    return angle >= kTurn ? 0.0f : angle;
}
