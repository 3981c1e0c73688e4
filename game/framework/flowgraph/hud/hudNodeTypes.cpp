/*
 * Connects type names to functions that build the HUD nodes, so the factory can create them
 * without knowing their classes. Each name is paired with one instance of the Make template.
 */
#include "game/framework/flowgraph/hud/hudNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/hud/CloseInterest.h"
#include "game/framework/flowgraph/hud/DiscoverInterest.h"
#include "game/framework/flowgraph/hud/DiscoverInterestEasy.h"
#include "game/framework/flowgraph/hud/EnableHintSystem.h"
#include "game/framework/flowgraph/hud/EnableSkipSystem.h"
#include "game/framework/flowgraph/hud/GetSelectedItem.h"
#include "game/framework/flowgraph/hud/Hint.h"
#include "game/framework/flowgraph/hud/Sparkle.h"
#include "game/framework/flowgraph/hud/TakeInvObject.h"
#include "game/framework/flowgraph/hud/WasInvObjectFound.h"

namespace {

// T needs a default constructor and must derive from INode. The node is handed over as its base
// class, so the caller owns it and deletes it through INode.
template <class T>
std::unique_ptr<INode> Make()
{
    return std::make_unique<T>();
}

} // namespace

void RegisterHudNodeTypes()
{
    using namespace vuzu::Components;
    RegisterNodeType("Hint", &Make<Hint>);
    RegisterNodeType("EnableHintSystem", &Make<EnableHintSystem>);
    RegisterNodeType("EnableSkipSystem", &Make<EnableSkipSystem>);
    // This name and the next two differ from their class names: the string is what the factory is
    // given, so renaming a class must leave it alone.
    RegisterNodeType("SelectedInvObject", &Make<GetSelectedItem>);
    RegisterNodeType("TakeInventoryObject", &Make<TakeInvObject>);
    RegisterNodeType("InventoryObjectFound", &Make<WasInvObjectFound>);
    RegisterNodeType("DiscoverInterest", &Make<DiscoverInterest>);
    RegisterNodeType("DiscoverInterestEasy", &Make<DiscoverInterestEasy>);
    RegisterNodeType("CloseInterest", &Make<CloseInterest>);
    RegisterNodeType("Sparkle", &Make<Sparkle>);
}
