/*
 * Combines the subclass's end points with the easing and centering read at load into one move
 * tween.
 */
#include "game/framework/flowgraph/animation/IMoveNode.h"

#include "Engine/dev/gui/cGUITransform.h"

namespace Main::Animation {

void IMoveNode::LoadAttributes(const tinyxml2::XMLElement& element)
{
    m_easing = EasingAttribute(element);
    m_centered = CenteredAttribute(element);
}

void IMoveNode::StartTween(iGUIComponent& component, cGUITransform& tween, float duration)
{
    // Read into a local first: C++ leaves the order of argument evaluation open.
    const Vec2 from = From(component);
    tween.Move(from, To(), duration, -1, m_easing, m_centered, 0.0f);
}

} // namespace Main::Animation
