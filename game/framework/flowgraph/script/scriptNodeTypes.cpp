/*
 * Ties the type names written in graph data to the classes that implement them, by registering one
 * small maker function per class.
 */
#include "game/framework/flowgraph/script/scriptNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/script/CFunction.h"
#include "game/framework/flowgraph/script/CRef.h"
#include "game/framework/flowgraph/script/CScript.h"

namespace {

// Each instantiation is an ordinary function with the same signature, so its address can be
// registered whatever the class.
template <class T>
std::unique_ptr<INode> Make()
{
    return std::make_unique<T>();
}

} // namespace

void RegisterScriptNodeTypes()
{
    RegisterNodeType("Script", &Make<Main::Script::CScript>);
    // The registered names are not the class names: "Call" builds a CFunction and "Ref" a CRef.
    RegisterNodeType("Call", &Make<Main::Script::CFunction>);
    RegisterNodeType("Ref", &Make<Main::Script::CRef>);
}
