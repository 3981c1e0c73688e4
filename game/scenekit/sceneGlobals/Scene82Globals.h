#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 82.

inline tSceneMap& cScene82Map()
{
    static tSceneMap value;
    return value;
}
