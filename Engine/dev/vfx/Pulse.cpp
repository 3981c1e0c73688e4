/*
 * Maps time onto a sine; phase counts in cycles, so 0.25 at t 0 gives 1.
 */
#include "Engine/dev/vfx/Pulse.h"

#include <cmath>
#include <numbers>

float Pulse(float t, float period, float phase)
{
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    const float cycles = period != 0.0f ? t / period : 0.0f;
    return 0.5f + 0.5f * std::sin(kTwoPi * cycles + kTwoPi * phase);
}
