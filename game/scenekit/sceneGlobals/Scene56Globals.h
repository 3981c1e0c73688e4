#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"

// Run-long state of scene 56.

// The scene's WaterSparkle arrays (each constructed with its other members zero) live with
// the scene's code; these are their sizes.
constexpr int kScene56SparkleCountA = 36;
constexpr int kScene56SparkleCountB = 158;

inline tSceneMap& cScene56Map()
{
    static tSceneMap value;
    return value;
}
