#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 67.

inline tSceneMap& cScene67Map()
{
    static tSceneMap value;
    return value;
}
