#include "game/framework/flowgraph/components/componentNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"

void RegisterComponentNodeTypes()
{
}
