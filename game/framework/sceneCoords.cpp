/*
 * Converts between scene pixels and world points, shifting x by 128 and leaving y unshifted.
 */
#include "game/framework/sceneCoords.h"

#include "Engine/dev/core/utils.h"
#include "game/state/xmlUtils.h"

#include <algorithm>
#include <climits>

int ClampedSum(long long a, long long b)
{
    // The clamp comes before the narrowing cast: INT_MAX + 128 stays INT_MAX, and INT_MIN - 128
    // stays INT_MIN.
    return static_cast<int>(std::clamp(a + b, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

Vec2 ToScenePoint(int x, int y)
{
    return pixelToWorld(ClampedSum(x, -128), y);
}

Vec2 ToScenePointF(float x, float y)
{
    return ToScenePoint(TruncToInt(x), TruncToInt(y));
}

void ToScreenPoint(const Vec2& world, int& x, int& y)
{
    Vec2 p = worldToScreen(world);
    x = ClampedSum(TruncToInt(p.x), 128);
    y = TruncToInt(p.y);
}

int ToScreenY(float worldY)
{
    return TruncToInt(worldToScreen(Vec2{0.0f, worldY}).y);
}
