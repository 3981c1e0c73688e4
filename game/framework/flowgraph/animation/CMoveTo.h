#pragma once
#include "game/framework/flowgraph/animation/IMoveNode.h"

namespace Main::Animation {

constexpr int EVT_ANIM_MOVETO_END = 190562;

// Moves the component from where it is to scene pixel ("x", "y") over "time" seconds.
class CMoveTo : public IMoveNode {
public:
    CMoveTo()
        : IMoveNode(EVT_ANIM_MOVETO_END)
    {
    }

protected:
    Vec2 From(iGUIComponent& component) override;
    Vec2 To() override;
};

} // namespace Main::Animation
