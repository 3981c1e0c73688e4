/*
 * Shares a growing list of ints, a fixed set of mesh snapshots and a map, each through its own
 * accessor.
 */
#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include <array>
#include <vector>

// Run-long state of scene 84.

inline std::vector<int>& cScene84Vector()
{
    static std::vector<int> value;
    return value;
}

inline std::array<sMeshSnapshot, 20>& cScene84MeshSnapshots()
{
    // Twenty snapshots of 256 vertices make 5120 positions, kept in static storage rather than on
    // the stack.
    static std::array<sMeshSnapshot, 20> value{};
    return value;
}

inline tSceneMap& cScene84Map()
{
    static tSceneMap value;
    return value;
}
