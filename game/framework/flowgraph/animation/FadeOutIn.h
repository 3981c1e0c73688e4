#pragma once
#include "game/framework/flowgraph/animation/IInputFade.h"

namespace Main::Animation {

constexpr int EVT_ANIM_FADEOUTIN_END = 195764;

// Fades from "alphaStart" (default 0) to "alphaEnd" (default 1), then hides the component
// before "onFinish" fires.
class FadeOutIn : public IInputFade {
public:
    FadeOutIn()
        : IInputFade(EVT_ANIM_FADEOUTIN_END, 0.0f, 1.0f, true)
    {
    }
};

} // namespace Main::Animation
