#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 13.

inline tSceneMap& cScene13Map()
{
    static tSceneMap value;
    return value;
}
