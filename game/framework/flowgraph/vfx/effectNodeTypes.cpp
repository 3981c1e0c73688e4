/*
 * Makes the visual effect nodes available to graphs by registering a maker function for each under
 * the type name used in graph data.
 */
#include "game/framework/flowgraph/vfx/effectNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/vfx/Dust.h"
#include "game/framework/flowgraph/vfx/Roaming.h"
#include "game/framework/flowgraph/vfx/Swaying.h"

namespace {

// Gives every class a maker with the same signature, as the registry takes plain function
// addresses.
template <class T>
std::unique_ptr<INode> Make()
{
    return std::make_unique<T>();
}

} // namespace

void RegisterEffectNodeTypes()
{
    // A new effect node needs its own line here before graph data can name it.
    RegisterNodeType("Swaying", &Make<vuzu::VFX::Swaying>);
    RegisterNodeType("Dust", &Make<vuzu::VFX::Dust>);
    RegisterNodeType("Roaming", &Make<vuzu::VFX::Roaming>);
}
