/*
 * Starts IRotateNode's turn at the rotation the component has on activation and ends it at an
 * input angle, 0 when absent.
 */
#include "game/framework/flowgraph/animation/CRotateTo.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace Main::Animation {

float CRotateTo::FromAngle(iGUIComponent& component)
{
    return component.GetRotation();
}

float CRotateTo::ToAngle()
{
    return InputFloat(*this, "angle", 0.0f);
}

} // namespace Main::Animation
