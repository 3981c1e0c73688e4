#include "game/framework/flowgraph/animation/animationNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"

void RegisterAnimationNodeTypes()
{
}
