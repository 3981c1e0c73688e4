#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 14.

// The scene's Butterfly objects: an array of this many, each constructed with its other
// members zero, lives with the scene's code.
constexpr int kScene14ButterflyCount = 303;

inline tSceneMap& cScene14Map()
{
    static tSceneMap value;
    return value;
}
