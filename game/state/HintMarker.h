#pragma once
#include "Engine/dev/core/vectors.h"

// Where the HUD's hint marker goes (the data of its show event): rings at one or two points,
// or a direction arrow at the first point. Hidden objects keep one for their hint. World units.
struct HintMarker {
    static constexpr int kNoArrow = -1;

    Vec2 first;
    Vec2 second;            // (-2, -2) on an exit arrow, which has no second point
    int arrow = kNoArrow;   // 0 north, 1 northeast, 2 east, 3 south, 4 west, 5 northwest
    int pointCount = 1;     // 1 or 2
};
static_assert(sizeof(HintMarker) == 24);
