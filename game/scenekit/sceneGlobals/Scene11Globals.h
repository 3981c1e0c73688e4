#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 11.

inline tSceneMap& cScene11Map()
{
    static tSceneMap value;
    return value;
}
