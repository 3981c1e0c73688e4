/*
 * Makes the three hidden-object nodes available by type name: each name is registered with a
 * function that builds a fresh node of that type and hands its ownership to the caller.
 */
#include "game/framework/flowgraph/hiddenobject/hiddenObjectNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/hiddenobject/HiddenObject.h"
#include "game/framework/flowgraph/hiddenobject/HiddenObjectScene.h"
#include "game/framework/flowgraph/hiddenobject/PairedHiddenObject.h"

namespace {

template <class T>
std::unique_ptr<INode> Make()
{
    return std::make_unique<T>();
}

} // namespace

void RegisterHiddenObjectNodeTypes()
{
    RegisterNodeType("HiddenObject", &Make<vuzu::HiddenObject::HiddenObject>);
    RegisterNodeType("HiddenObjectPair", &Make<vuzu::HiddenObject::PairedHiddenObject>);
    RegisterNodeType("HiddenObjectScene", &Make<vuzu::HiddenObject::HiddenObjectScene>);
}
