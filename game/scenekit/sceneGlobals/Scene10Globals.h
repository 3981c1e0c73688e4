/*
 * Hands out one shared event timer and one map by reference, so callers in different source files
 * work on the same objects.
 */
#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include "Engine/dev/core/cEventTimer.h"

// Run-long state of scene 10.

inline cEventTimer& cScene10EventTimer()
{
    static cEventTimer value;
    return value;
}

inline tSceneMap& cScene10Map()
{
    static tSceneMap value;
    return value;
}
