#pragma once
#include "game/framework/flowgraph/animation/IRotateNode.h"

namespace Main::Animation {

// Rotates the component from "angleStart" to "angleEnd" over "time" seconds.
class CRotate : public IRotateNode {
protected:
    float FromAngle(iGUIComponent& component) override;
    float ToAngle() override;
};

} // namespace Main::Animation
