#pragma once
#include "game/scenekit/sceneRows.h"

// A hint row's answer at a point of a scene file's pictures, which lie 128 pixels right of
// the logical screen's (the data-driven scenes' coordinates).
inline sHintReply ScenePixelHint(int x, int y)
{
    return sHintReply::Pixel(x - 128, y);
}
