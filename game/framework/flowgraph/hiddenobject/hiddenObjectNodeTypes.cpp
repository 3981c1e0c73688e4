#include "game/framework/flowgraph/hiddenobject/hiddenObjectNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"

void RegisterHiddenObjectNodeTypes()
{
}
