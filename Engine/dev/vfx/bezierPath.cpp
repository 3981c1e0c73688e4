/*
 * Starts a cubic Bezier move on the component's transform, whatever the number of points: longer
 * curves are extended after the start, shorter ones are raised to a cubic first.
 */
#include "Engine/dev/vfx/bezierPath.h"

#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>

void MoveAlongBezierPath(iGUIComponent* component, const Vec2* points, int count, float duration, int easing,
                         bool byCentre)
{
    if (!component || !points || count < 2)
        return;
    cGUITransform* t = component->GetTransform();
    if (!t)
        return;
    // Points beyond the limit are dropped, so the path then ends at the last one kept.
    count = std::min(count, cBezierCurve::kMaxPoints);
    if (count >= 4) {
        t->MoveAlongBezier(points[0], points[1], points[2], points[3], duration, 0, easing, byCentre, 0.0f);
        for (int i = 4; i < count; ++i)
            t->GetBezierCurve().AddPoint(points[i]);
        return;
    }
    // Two or three points: the cubic that is the same curve (degree elevation).
    const Vec2& first = points[0];
    const Vec2& last = points[count - 1];
    // Two points give k = 1/3: from 0 to 3 the inner controls are 1 and 2. Three points give 2/3.
    const float k = static_cast<float>(count - 1) / 3.0f;
    t->MoveAlongBezier(first, first + (points[1] - first) * k, last - (last - points[count - 2]) * k, last, duration,
                       0, easing, byCentre, 0.0f);
}
