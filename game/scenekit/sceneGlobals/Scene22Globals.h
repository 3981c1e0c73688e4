/*
 * Gives callers the same event timer and map on every call, each created when its accessor first
 * runs.
 */
#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include "Engine/dev/core/cEventTimer.h"

// Run-long state of scene 22.

inline cEventTimer& cScene22EventTimer()
{
    static cEventTimer value;
    return value;
}

inline tSceneMap& cScene22Map()
{
    static tSceneMap value;
    return value;
}
