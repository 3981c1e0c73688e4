/*
 * Activation resolves the window's ids and keeps them; a later request for "angle" looks the
 * window up again by those ids, so the answer is the rotation at the time of asking.
 */
#include "game/framework/flowgraph/components/GetAngle.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/components/componentLookup.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace vuzu::Components {

GetAngle::GetAngle()
    : INode("GetAngle")
{
}

void GetAngle::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void GetAngle::Activate()
{
    m_hasTarget = FindCurrentSceneWindow(*this, m_groupId, m_componentId, "GetAngle", __LINE__) != nullptr;
    FirePort(m_sync);
}

Value* GetAngle::GetValue(std::string_view name)
{
    if (!FlowEqualsNoCase(name, "angle"))
        return INode::GetValue(name);
    // A window that turns up only after a failed activation still answers 0 until the node is
    // activated again.
    const iGUIComponent* window = m_hasTarget ? FindGuiComponent(m_groupId, m_componentId) : nullptr;
    m_angle.Set(window ? window->GetRotation() : 0.0f);
    return &m_angle;
}

} // namespace vuzu::Components
