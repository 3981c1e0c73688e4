#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/flowgraph/animation/ITweenNode.h"

namespace Main::Animation {

// MoveTo and Move: a move of the component's top-left corner, or of its centre when
// "centered", with the "interpolation" easing.
class IMoveNode : public ITweenNode {
public:
    using ITweenNode::ITweenNode;

protected:
    void LoadAttributes(const tinyxml2::XMLElement& element) override;
    void StartTween(iGUIComponent& component, cGUITransform& tween, float duration) override;
    // World points; read at activation.
    virtual Vec2 From(iGUIComponent& component) = 0;
    virtual Vec2 To() = 0;

    bool IsCentered() const { return m_centered; }

private:
    int m_easing = kDefaultEasing;
    bool m_centered = false;
};

} // namespace Main::Animation
