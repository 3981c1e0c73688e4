/*
 * Gives IMoveNode the component's present place as the start: its centre when centered, so that
 * both ends mean the same point of it.
 */
#include "game/framework/flowgraph/animation/CMoveTo.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"

namespace Main::Animation {

Vec2 CMoveTo::From(iGUIComponent& component)
{
    return IsCentered() ? component.GetCentre() : *component.GetPosition();
}

Vec2 CMoveTo::To()
{
    return ToScenePoint(InputInt(*this, "x", 0), InputInt(*this, "y", 0));
}

} // namespace Main::Animation
