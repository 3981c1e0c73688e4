#include "game/framework/flowgraph/hud/hudNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"

void RegisterHudNodeTypes()
{
}
