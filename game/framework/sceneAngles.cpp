#include "game/framework/sceneAngles.h"

#include "game/state/mathUtils.h"

#include <cmath>

namespace {

constexpr float kTurn = 6.2831855f;

} // namespace

float VectorAngle(float fromX, float fromY, float toX, float toY)
{
    const float dx = toX - fromX;
    const float dy = toY - fromY;
    if (dx == 0.0f && dy == 0.0f)
        return 0.0f;
    return WrapAngle(std::atan2(dy, dx));
}

float VectorAngle(const float (&segment)[4])
{
    return VectorAngle(segment[0], segment[1], segment[2], segment[3]);
}

float WrapAngle(float angle)
{
    // A tiny negative angle plus a turn rounds to the turn itself in floats.
    const float wrapped = WrapTurn(angle);
    return wrapped >= kTurn ? 0.0f : wrapped;
}
