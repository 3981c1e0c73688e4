/*
 * Evaluates one field of a butterfly's flight at a given progress: SampleButterflyPath finds the
 * segment, has FieldOf read the neighbouring points' values, and passes four control values as x
 * coordinates to the shared Catmull-Rom helper.
 */
#include "game/scenes/scene14/ButterflyPath.h"

#include "platform/gfx/Math.h"

#include <algorithm>
#include <cmath>

namespace {

float FieldOf(const ButterflySeat& p, ButterflyField field)
{
    switch (field) {
    case ButterflyField::kX: return p.x;
    case ButterflyField::kY: return p.y;
    case ButterflyField::kPitch: return p.pitch;
    case ButterflyField::kYaw: return p.yaw;
    case ButterflyField::kRoll: return p.roll;
    }
    return 0.0f;
}

} // namespace

float SampleButterflyPath(const ButterflySeat* path, int length, float t, float start, ButterflyField field)
{
    if (!path || length <= 0)
        return start;
    const int n = length;
    auto P = [&](int k) { return FieldOf(path[std::clamp(k, 0, n - 1)], field); };

    t = std::clamp(t, 0.0f, 1.0f);
    // With three points u runs from 0 to 4: t = 0.5 gives u = 2, segment 2 and s = 0, which is
    // P(1). The cap on i turns t = 1 into s = 1 of the last segment.
    const float u = t * static_cast<float>(n + 1);
    const int i = std::min(static_cast<int>(std::floor(u)), n);
    const float s = u - static_cast<float>(i);

    float c0, c1, c2, c3;
    if (i == 0) {
        c0 = 2.0f * start - P(0), c1 = start, c2 = P(0), c3 = P(1);
    } else if (i == 1) {
        c0 = start, c1 = P(0), c2 = P(1), c3 = P(2);
    } else if (i == n) {
        const float d = P(n - 1) - P(n - 2);
        c0 = P(n - 2), c1 = P(n - 1), c2 = P(n - 1) + d, c3 = P(n - 1) + 2.0f * d;
    } else if (i == n - 1) {
        c0 = P(n - 3), c1 = P(n - 2), c2 = P(n - 1), c3 = 2.0f * P(n - 1) - P(n - 2);
    } else {
        c0 = P(i - 2), c1 = P(i - 1), c2 = P(i), c3 = P(i + 1);
    }
    return plat::Vec2CatmullRom({c0, 0.0f}, {c1, 0.0f}, {c2, 0.0f}, {c3, 0.0f}, s).x;
}
