#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 89.

inline tSceneList& cScene89List()
{
    static tSceneList value;
    return value;
}
