#pragma once
#include "Engine/dev/core/vectors.h"

class iGUIComponent;

// Moves the component (its centre when byCentre, else its top-left corner) along the Bezier
// curve of count control points (the tween's four, the rest appended to the same move's
// curve, at most ten in all) over the duration, with no end event and no step interval.
// Nothing happens without a tween object or with fewer than two points.
void MoveAlongBezierPath(iGUIComponent* component, const Vec2* points, int count, float duration, int easing,
                         bool byCentre);
