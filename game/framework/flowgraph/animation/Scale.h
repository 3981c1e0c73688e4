#pragma once
#include "game/framework/flowgraph/animation/ITweenNode.h"

namespace Main::Animation {

constexpr int EVT_ANIM_SCALE_END = 191763;

// Sizes the component from its size x "startSize" (default 1) to its size x "endSize"
// (default 0) over "time" seconds: about scene pixel ("originX", "originY") when either is
// given (a missing one counts 0), else about its centre. The completion event carries the
// component id as parameter.
class Scale : public ITweenNode {
public:
    Scale()
        : ITweenNode(EVT_ANIM_SCALE_END)
    {
    }

protected:
    void StartTween(iGUIComponent& component, cGUITransform& tween, float duration) override;
    int FinishParam(int componentId) const override { return componentId; }
};

} // namespace Main::Animation
