/*
 * Shares six mesh snapshots and a map through references to function-local statics.
 */
#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include <array>

// Run-long state of scene 2.

inline std::array<sMeshSnapshot, 6>& cScene2MeshSnapshots()
{
    // The mesh pointers start null, which marks entries not yet filled.
    static std::array<sMeshSnapshot, 6> value{};
    return value;
}

inline tSceneMap& cScene2Map()
{
    static tSceneMap value;
    return value;
}
