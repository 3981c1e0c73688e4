/*
 * Computes directions between points and folds angles into one turn through WrapTurn.
 */
#include "game/framework/sceneAngles.h"

#include "game/state/mathUtils.h"

#include <cmath>

float VectorAngle(float fromX, float fromY, float toX, float toY)
{
    const float dx = toX - fromX;
    const float dy = toY - fromY;
    if (dx == 0.0f && dy == 0.0f)
        return 0.0f;
    // For dx 0 and dy -1, atan2 gives -pi/2, which wraps to 3 pi/2.
    return WrapTurn(std::atan2(dy, dx));
}

float VectorAngle(const float (&segment)[4])
{
    return VectorAngle(segment[0], segment[1], segment[2], segment[3]);
}

float WrapAngle(float angle)
{
    return WrapTurn(angle);
}
