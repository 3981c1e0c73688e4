#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 12.

inline tSceneMap& cScene12Map()
{
    static tSceneMap value;
    return value;
}
