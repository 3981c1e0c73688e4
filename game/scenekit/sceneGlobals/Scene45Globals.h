#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 45.

inline tSceneWideMap& cScene45Map()
{
    static tSceneWideMap value;
    return value;
}
