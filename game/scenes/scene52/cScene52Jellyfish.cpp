#include "game/scenes/scene52/cScene52Jellyfish.h"

#include "Engine/dev/gui/cWindow.h"

#include <cmath>
#include <numbers>

float cScene52Jellyfish::PulsePeriod(int v)
{
    return kPeriodStep * static_cast<float>(v) + kBasePeriod;
}

float cScene52Jellyfish::PulseStretch(int v, float time)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // Whole fives of the index flip the phase; the five jellyfish of the scene share one.
    const float phase = static_cast<float>(v / 5) * kPi;
    return (std::sin(2.0f * kPi * time / PulsePeriod(v) + phase) * 0.04f + 0.04f) * 2.2f;
}

void cScene52Jellyfish::FaceDirection(float time)
{
    if (m_window) {
        const float e = PulseStretch(GetUserValue(), time);
        m_window->SetCornerUV(0, {0.0f, 1.0f + e});
        m_window->SetCornerUV(2, {1.0f, 1.0f + e});
    }
    cVFXRoamingCreature::FaceDirection();
}
