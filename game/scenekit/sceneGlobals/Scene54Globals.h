#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 54.

inline tSceneMap& cScene54Map()
{
    static tSceneMap value;
    return value;
}
