#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 4.

inline tSceneMap& cScene4Map()
{
    static tSceneMap value;
    return value;
}
