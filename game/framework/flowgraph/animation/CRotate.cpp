/*
 * Hands IRotateNode a start and an end angle from the inputs, each 0 when absent, whatever the
 * component's present angle.
 */
#include "game/framework/flowgraph/animation/CRotate.h"

#include "game/framework/flowgraph/nodeInputs.h"

namespace Main::Animation {

float CRotate::FromAngle(iGUIComponent& component)
{
    (void)component;
    return InputFloat(*this, "angleStart", 0.0f);
}

float CRotate::ToAngle()
{
    return InputFloat(*this, "angleEnd", 0.0f);
}

} // namespace Main::Animation
