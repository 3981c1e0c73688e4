#pragma once
#include <array>

// Run-long state of scene 60.

// Four records of three floats.
inline std::array<std::array<float, 3>, 4>& cScene60Params()
{
    static std::array<std::array<float, 3>, 4> value{{
        {0.6f, 2.0f, 5.0f},
        {0.3f, 2.5f, 6.0f},
        {0.5f, 1.0f, 3.0f},
        {0.1f, 3.0f, 4.0f},
    }};
    return value;
}
