#pragma once
#include "game/state/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 11.

inline tSceneMap& cScene11Map()
{
    static tSceneMap value;
    return value;
}
