#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 8.

inline tSceneMap& cScene8Map()
{
    static tSceneMap value;
    return value;
}
