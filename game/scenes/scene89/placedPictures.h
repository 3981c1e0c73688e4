#pragma once
#include "Engine/dev/core/utils.h"

// What the tower gate's views share when they lay out their pictures.
namespace scene89 {

// A picture of the scene's folder with its top-left at a pixel of the 1024 x 768 screen.
struct sPlaced {
    const wchar_t* file;
    int x;
    int y;
};

inline Vec2 Px(int x, int y) { return pixelToWorld(x, y); }

} // namespace scene89
