#pragma once
#include "game/framework/flowgraph/animation/ITweenNode.h"

namespace Main::Animation {

constexpr int EVT_ANIM_ROTATE_END = 190563;

// Rotate and RotateTo: a rotation in radians with the "interpolation" easing, about scene
// pixel ("originX", "originY") when both are given, else about the component's centre.
class IRotateNode : public ITweenNode {
public:
    IRotateNode()
        : ITweenNode(EVT_ANIM_ROTATE_END)
    {
    }

protected:
    void LoadAttributes(const tinyxml2::XMLElement& element) override;
    void StartTween(iGUIComponent& component, cGUITransform& tween, float duration) override;
    // Read at activation.
    virtual float FromAngle(iGUIComponent& component) = 0;
    virtual float ToAngle() = 0;

private:
    int m_easing = kDefaultEasing;
};

} // namespace Main::Animation
