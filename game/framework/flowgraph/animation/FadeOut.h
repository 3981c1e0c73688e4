#pragma once
#include "game/framework/flowgraph/animation/ITimedFade.h"

namespace Main::Animation {

constexpr int EVT_ANIM_FADEOUT_END = 190564;

// Fades the component out from alpha 1 to 0 over the loaded "time"; it stays visible.
class FadeOut : public ITimedFade {
public:
    FadeOut()
        : ITimedFade(EVT_ANIM_FADEOUT_END, 1.0f, 0.0f)
    {
    }
};

} // namespace Main::Animation
