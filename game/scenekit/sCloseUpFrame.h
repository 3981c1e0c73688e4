#pragma once
#include "Engine/dev/core/utils.h"
#include "Engine/dev/core/vectors.h"

// A close-up's pixel: logical pixels shifted by the frame's offset.
struct sCloseUpFrame {
    Vec2 offset;
    Vec2 operator()(int x, int y) const { return pixelToWorld(x, y) + offset; }
};
