#pragma once
#include "game/framework/flowgraph/animation/IMoveNode.h"

namespace Main::Animation {

constexpr int EVT_ANIM_MOVE_END = 196572;

// Moves the component from scene pixel ("fromX", "fromY") to ("toX", "toY") over "time" seconds.
class CMove : public IMoveNode {
public:
    CMove()
        : IMoveNode(EVT_ANIM_MOVE_END)
    {
    }

protected:
    Vec2 From(iGUIComponent& component) override;
    Vec2 To() override;
};

} // namespace Main::Animation
