#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 6.

// The module's constant point with 20 added to y.
constexpr sScenePoint kScene6BasePoint{759.0f, 58.0f};

inline sScenePoint& cScene6Point()
{
    static sScenePoint value{kScene6BasePoint.x, kScene6BasePoint.y + 20.0f};
    return value;
}

inline tSceneMap& cScene6Map()
{
    static tSceneMap value;
    return value;
}
