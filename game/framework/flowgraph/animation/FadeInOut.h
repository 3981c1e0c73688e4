#pragma once
#include "game/framework/flowgraph/animation/IInputFade.h"

namespace Main::Animation {

constexpr int EVT_ANIM_FADEINOUT_END = 194764;

// Fades from "alphaStart" (default 1) to "alphaEnd" (default 0); the component stays visible.
class FadeInOut : public IInputFade {
public:
    FadeInOut()
        : IInputFade(EVT_ANIM_FADEINOUT_END, 1.0f, 0.0f, false)
    {
    }
};

} // namespace Main::Animation
