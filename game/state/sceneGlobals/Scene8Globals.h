#pragma once
#include "game/state/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 8.

inline tSceneMap& cScene8Map()
{
    static tSceneMap value;
    return value;
}
