#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include <array>
#include <cstddef>

// Run-long state of scene 71.

inline tSceneList& cScene71List1()
{
    static tSceneList value;
    return value;
}

inline tSceneList& cScene71List2()
{
    static tSceneList value;
    return value;
}

inline tSceneList& cScene71List3()
{
    static tSceneList value;
    return value;
}

inline tSceneList& cScene71List4()
{
    static tSceneList value;
    return value;
}

// The module's constant spacing.
constexpr float kScene71Spacing = 0.0814f;

// The first float of five consecutive records of the module's table.
inline std::array<float, 5>& cScene71Offsets()
{
    static std::array<float, 5> value = [] {
        std::array<float, 5> offsets{};
        for (int i = 0; i < 5; ++i)
            offsets[static_cast<std::size_t>(i)] = 0.2248f - static_cast<float>(i) * (kScene71Spacing + 0.02f);
        return offsets;
    }();
    return value;
}
