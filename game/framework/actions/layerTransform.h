#pragma once
#include "Engine/dev/core/vectors.h"

namespace Actions {

// The layer transform of the GUI manager's sprite batch (nothing without one). Tests read
// the last values set.
void SetActionLayerTransform(int firstLayer, int lastLayer, float zoom, const Vec2& offset);
struct sLayerTransform {
    int firstLayer = 0;
    int lastLayer = 0;
    float zoom = 1.0f;
    Vec2 offset;
};
const sLayerTransform& GetLastActionLayerTransform();

} // namespace Actions
