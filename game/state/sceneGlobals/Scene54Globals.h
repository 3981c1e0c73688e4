#pragma once
#include "game/state/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 54.

inline tSceneMap& cScene54Map()
{
    static tSceneMap value;
    return value;
}
