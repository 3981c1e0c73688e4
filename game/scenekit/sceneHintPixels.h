#pragma once
#include "game/scenekit/sceneRows.h"

// A hint row's point given in a scene file's pixels (logical pixels 128 to the right), as the
// data-driven scenes' files place their spots; the same world point AnswerHintAtScenePixel gives.
inline sHintReply ScenePixelHint(int x, int y)
{
    return sHintReply::Pixel(x - 128, y);
}
