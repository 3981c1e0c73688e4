/*
 * Builds a rotation tween from the subclass's angles, choosing between a turn about a scene point
 * and one about the component itself.
 */
#include "game/framework/flowgraph/animation/IRotateNode.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"

#include <optional>

namespace Main::Animation {

void IRotateNode::LoadAttributes(const tinyxml2::XMLElement& element)
{
    m_easing = EasingAttribute(element);
}

void IRotateNode::StartTween(iGUIComponent& component, cGUITransform& tween, float duration)
{
    const float from = FromAngle(component);
    const float to = ToAngle();
    const std::optional<int> x = InputInt(*this, "originX");
    const std::optional<int> y = InputInt(*this, "originY");
    // Half a pivot is no pivot: with "originX" 100 and no "originY" the component turns about its
    // own centre.
    if (x && y)
        tween.RotateAboutPivot(ToScenePoint(*x, *y), from, to, duration, -1, m_easing, 0.0f);
    else
        tween.Rotate(from, to, duration, -1, m_easing, 0.0f);
}

} // namespace Main::Animation
