/*
 * Reads a state name once at load and applies it to the owner scene at each activation.
 */
#include "game/framework/flowgraph/components/SetState.h"

#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iScene.h"

#include <tinyxml2.h>

namespace vuzu::Components {

SetState::SetState()
    : INode("SetState")
{
}

void SetState::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    const char* name = element ? element->Attribute("stateName") : nullptr;
    // A missing attribute keeps the default name; an empty one replaces it.
    if (name)
        m_stateName = name;
}

void SetState::Activate()
{
    if (iScene* scene = GetOwnerScene())
        scene->ApplyState(m_stateName.c_str());
    FirePort(m_sync);
}

} // namespace vuzu::Components
