#pragma once
#include "game/framework/flowgraph/animation/ITimedFade.h"

namespace Main::Animation {

constexpr int EVT_ANIM_FADEIN_END = 190563;

// Fades the component in from alpha 0 to 1 over the loaded "time".
class FadeIn : public ITimedFade {
public:
    FadeIn()
        : ITimedFade(EVT_ANIM_FADEIN_END, 0.0f, 1.0f)
    {
    }
};

} // namespace Main::Animation
