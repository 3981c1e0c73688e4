#pragma once
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sceneRows.h"

#include <functional>

// Hint answers in a scene file's pixels (logical pixels 128 to the right), for the rows of
// SetHints: the same point AnswerHintAtScenePixel shows.
inline sHintReply ScenePixelHint(int x, int y)
{
    return sHintReply::Pixel(ClampedSum(x, -128), y);
}

// The scene pixel kept on the screen; worked out when the hint is asked, as the layout then is.
inline std::function<sHintReply()> KeptAtScenePixel(int x, int y)
{
    return [x, y] {
        const Vec2 at = ToScenePoint(x, y);
        return sHintReply::Keep(at.x, at.y);
    };
}
