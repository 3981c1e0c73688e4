/*
 * Ties each node type name to a function that makes a node of that class.
 * RegisterComponentNodeTypes hands these pairs to the factory, so it must run before such nodes
 * are asked for by name.
 */
#include "game/framework/flowgraph/components/componentNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/components/Activate.h"
#include "game/framework/flowgraph/components/Animation.h"
#include "game/framework/flowgraph/components/Deactivate.h"
#include "game/framework/flowgraph/components/ExtraInfo.h"
#include "game/framework/flowgraph/components/FalseBit.h"
#include "game/framework/flowgraph/components/GetAngle.h"
#include "game/framework/flowgraph/components/GetBit.h"
#include "game/framework/flowgraph/components/GoToScene.h"
#include "game/framework/flowgraph/components/GuideRotation.h"
#include "game/framework/flowgraph/components/Hide.h"
#include "game/framework/flowgraph/components/Hotlink.h"
#include "game/framework/flowgraph/components/InsertEvent.h"
#include "game/framework/flowgraph/components/OnEvent.h"
#include "game/framework/flowgraph/components/Scene.h"
#include "game/framework/flowgraph/components/SetState.h"
#include "game/framework/flowgraph/components/Show.h"
#include "game/framework/flowgraph/components/Sprite.h"
#include "game/framework/flowgraph/components/TrueBit.h"

namespace {

// Gives every class a maker of the same signature, whose address can be registered. The caller
// owns the new node through the returned pointer. T needs a default constructor and INode as an
// accessible base, or the code does not compile.
template <class T>
std::unique_ptr<INode> Make()
{
    return std::make_unique<T>();
}

} // namespace

// A new node type needs its header included above and a line here. "GetBit", for example, is both
// the key registered and the type name that GetBit's constructor passes to INode; keep the two in
// step.
void RegisterComponentNodeTypes()
{
    using namespace vuzu::Components;
    RegisterNodeType("Sprite", &Make<Sprite>);
    RegisterNodeType("Hotlink", &Make<Hotlink>);
    RegisterNodeType("Scene", &Make<Scene>);
    RegisterNodeType("Show", &Make<Show>);
    RegisterNodeType("Hide", &Make<Hide>);
    // The full name stays unambiguous even if the global namespace holds the same one, which the
    // using-directive alone would not ensure.
    RegisterNodeType("Activate", &Make<vuzu::Components::Activate>);
    RegisterNodeType("Deactivate", &Make<Deactivate>);
    RegisterNodeType("GetBit", &Make<GetBit>);
    RegisterNodeType("TrueBit", &Make<TrueBit>);
    RegisterNodeType("FalseBit", &Make<FalseBit>);
    RegisterNodeType("SetState", &Make<SetState>);
    RegisterNodeType("Animation", &Make<vuzu::Components::Animation>);
    RegisterNodeType("GuideRotation", &Make<GuideRotation>);
    RegisterNodeType("GetAngle", &Make<GetAngle>);
    RegisterNodeType("OnEvent", &Make<vuzu::Components::OnEvent>);
    RegisterNodeType("InsertEvent", &Make<InsertEvent>);
    RegisterNodeType("GoToScene", &Make<GoToScene>);
    RegisterNodeType("ExtraInfo", &Make<ExtraInfo>);
}
