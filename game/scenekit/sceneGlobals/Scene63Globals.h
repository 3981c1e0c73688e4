#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 63.

inline tSceneMap& cScene63Map()
{
    static tSceneMap value;
    return value;
}
