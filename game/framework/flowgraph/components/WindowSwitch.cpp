#include "game/framework/flowgraph/components/WindowSwitch.h"

#include "game/framework/flowgraph/components/componentLookup.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace vuzu::Components {

WindowSwitch::WindowSwitch(std::string typeName, bool idRequired, Change change)
    : INode(std::move(typeName)), m_change(change), m_idRequired(idRequired)
{
}

void WindowSwitch::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void WindowSwitch::Activate()
{
    const std::optional<int> id = InputInt(*this, "guid");
    if (!id && m_idRequired)
        return;
    // A window the scene lacks is reported and skipped; the flow still goes on.
    if (iGUIComponent* window = FindOwnerWindow(*this, id.value_or(0), GetTypeName().c_str(), __LINE__))
        m_change(*window);
    FirePort(m_sync);
}

} // namespace vuzu::Components
