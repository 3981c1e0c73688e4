#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 43.

inline tSceneMap& cScene43Map()
{
    static tSceneMap value;
    return value;
}
