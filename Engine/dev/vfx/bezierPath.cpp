#include "Engine/dev/vfx/bezierPath.h"

#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>
#include <type_traits>

namespace {

// The tween's own curve, when the tween lets callers append to it.
template <class Transform>
auto* MoveCurve(Transform& transform)
{
    if constexpr (requires { transform.GetBezierCurve(); }) {
        auto&& curve = transform.GetBezierCurve();
        if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(curve)>>)
            return static_cast<cBezierCurve*>(curve);
        else
            return static_cast<cBezierCurve*>(&curve);
    } else {
        return static_cast<cBezierCurve*>(nullptr);
    }
}

} // namespace

void MoveAlongBezierPath(iGUIComponent* component, const Vec2* points, int count, float duration, int easing,
                         bool byCentre)
{
    if (!component || !points || count < 2)
        return;
    cGUITransform* t = component->GetTransform();
    if (!t)
        return;
    count = std::min(count, cBezierCurve::kMaxPoints);
    if (count > 4) {
        if (cBezierCurve* curve = MoveCurve(*t)) {
            t->MoveAlongBezier(points[0], points[1], points[2], points[3], duration, 0, easing, byCentre, 0.0f);
            for (int i = 4; i < count; ++i)
                curve->AddPoint(points[i]);
            return;
        }
    }
    // The cubic with the same ends and end directions: the curve itself for up to four points
    // (degree elevation), a close stand-in for more when the tween's curve is out of reach.
    const Vec2& first = points[0];
    const Vec2& last = points[count - 1];
    const float k = static_cast<float>(count - 1) / 3.0f;
    t->MoveAlongBezier(first, first + (points[1] - first) * k, last - (last - points[count - 2]) * k, last, duration,
                       0, easing, byCentre, 0.0f);
}
