#pragma once
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

// A jellyfish of scene 52: a roaming creature whose bell pulses as it swims. Its user value is
// its index 0..4 and sets the beat: the pulse stretches the picture's two bottom corners down
// and back along a sine of period 1.3 + 0.15 v seconds.
class cScene52Jellyfish : public cVFXRoamingCreature {
public:
    static constexpr float kBasePeriod = 1.3f;
    static constexpr float kPeriodStep = 0.15f;

    using cVFXRoamingCreature::FaceDirection;
    // The pulse at time t (seconds of the scene's clock), then the turn towards its motion.
    void FaceDirection(float time);

    // Seconds of one beat for user value v.
    static float PulsePeriod(int v);
    // How far below 1 the bottom corners' texture coordinate v lies at time t.
    static float PulseStretch(int v, float time);
};
