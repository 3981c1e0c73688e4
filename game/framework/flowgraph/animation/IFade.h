#pragma once
#include "game/framework/flowgraph/animation/ITweenNode.h"

#include <utility>

namespace Main::Animation {

// The fade nodes: an alpha fade over the duration with a fixed easing; the component is made
// visible as the fade starts, so both fading in and fading out are seen.
class IFade : public ITweenNode {
public:
    IFade(int finishEventId, int easing)
        : ITweenNode(finishEventId), m_easing(easing)
    {
    }

protected:
    void StartTween(iGUIComponent& component, cGUITransform& tween, float duration) override;
    // Alpha from and to, read at activation.
    virtual std::pair<float, float> AlphaRange() = 0;

private:
    int m_easing;
};

} // namespace Main::Animation
