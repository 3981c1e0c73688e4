#pragma once
#include "Engine/dev/core/cTimer.h"

// Run-long state of scene 19.

// Tuning of scene 19's effect: five fixed values, a sixth set from the module's base, a
// seventh, a timer, two ints and a flag.
struct sScene19Params {
    float values[5] = {-0.105f, -0.08f, 0.51f, 0.9f, 3.0f};
    float sixth = 3.0f;
    float seventh = 0.007f;
    cTimer timer;
    int first = 11000;
    int second = 11000;
    bool flag = false;
};

inline sScene19Params& cScene19Params()
{
    static sScene19Params value;
    return value;
}

// The module's base float.
constexpr float kScene19Base = 2.5f;

inline float& cScene19DerivedA()
{
    static float value = 0.9f * kScene19Base;
    return value;
}

inline float& cScene19DerivedB()
{
    static float value = 0.05f * kScene19Base;
    return value;
}
