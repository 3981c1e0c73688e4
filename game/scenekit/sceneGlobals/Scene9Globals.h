#pragma once
#include "Engine/dev/core/cTimer.h"
#include <array>

// Run-long state of scene 9.

// The first entry of the module's coordinate table.
constexpr float kScene9X = 0.3f;

// The entries of the module's coordinate table that are set at start: (entry number counting
// floats from 0, value).
struct sScene9Coord {
    int entry = 0;
    float value = 0.0f;
};

inline std::array<sScene9Coord, 8>& cScene9Coords()
{
    constexpr float x = kScene9X;
    static std::array<sScene9Coord, 8> value{{
        {23, -x}, {35, -x}, {30, 1.0f - x}, {42, 1.0f - x}, {37, x}, {49, x}, {44, x + 1.0f}, {56, x + 1.0f},
    }};
    return value;
}

inline std::array<cTimer, 6>& cScene9Timers()
{
    static std::array<cTimer, 6> value;
    return value;
}
