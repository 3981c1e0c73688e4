/*
 * Supplies the two end points that IMoveNode's tween asks for, both turned from pixel inputs into
 * world points; a missing input counts as 0.
 */
#include "game/framework/flowgraph/animation/CMove.h"

#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"

namespace Main::Animation {

Vec2 CMove::From(iGUIComponent& component)
{
    (void)component;
    return ToScenePoint(InputInt(*this, "fromX", 0), InputInt(*this, "fromY", 0));
}

Vec2 CMove::To()
{
    return ToScenePoint(InputInt(*this, "toX", 0), InputInt(*this, "toY", 0));
}

} // namespace Main::Animation
