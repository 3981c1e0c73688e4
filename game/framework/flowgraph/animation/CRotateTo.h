#pragma once
#include "game/framework/flowgraph/animation/IRotateNode.h"

namespace Main::Animation {

// Rotates the component from its current angle to "angle" over "time" seconds.
class CRotateTo : public IRotateNode {
protected:
    float FromAngle(iGUIComponent& component) override;
    float ToAngle() override;
};

} // namespace Main::Animation
