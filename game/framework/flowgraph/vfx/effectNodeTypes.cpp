#include "game/framework/flowgraph/vfx/effectNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"

void RegisterEffectNodeTypes()
{
}
