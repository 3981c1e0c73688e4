#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 3.

inline tSceneMap& cScene3Map()
{
    static tSceneMap value;
    return value;
}
