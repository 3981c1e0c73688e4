/*
 * Gathers mesh snapshots, a rectangle, a list of ints and a map behind accessors that return the
 * same object each time.
 */
#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include <array>
#include <vector>

// Run-long state of scene 83.

inline std::array<sMeshSnapshot, 3>& cScene83MeshSnapshots()
{
    static std::array<sMeshSnapshot, 3> value{};
    return value;
}

inline sSceneRectValues& cScene83Rect()
{
    // 790 - 222 = 568 wide and 590 - 62 = 528 high.
    static sSceneRectValues value{222.0f, 62.0f, 790.0f, 590.0f};
    return value;
}

inline std::vector<int>& cScene83Vector()
{
    // Starts empty and is not cleared here, so earlier elements remain until a caller removes
    // them.
    static std::vector<int> value;
    return value;
}

inline tSceneMap& cScene83Map()
{
    static tSceneMap value;
    return value;
}
