/*
 * Supplies a rectangle with preset edges and an initially empty map, both shared by reference and
 * open to change.
 */
#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 20.

inline sSceneRectValues& cScene20Rect()
{
    // In the order left, top, right, bottom: 889 - 136 = 753 wide and 613 - 114 = 499 high.
    static sSceneRectValues value{136.0f, 114.0f, 889.0f, 613.0f};
    return value;
}

inline tSceneMap& cScene20Map()
{
    static tSceneMap value;
    return value;
}
