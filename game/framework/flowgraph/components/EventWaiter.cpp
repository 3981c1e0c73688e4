#include "game/framework/flowgraph/components/EventWaiter.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace vuzu::Components {

EventWaiter::EventWaiter(std::string typeName)
    : INode(std::move(typeName))
{
}

void EventWaiter::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onEvent = FindOutput("onEvent");
}

void EventWaiter::Activate()
{
    FirePort(m_sync);
    m_awaited = InputInt(*this, "eventId", 0);
}

bool EventWaiter::OnEvent(int eventId, void*, int)
{
    // Key codes are waited for as well, so keyboard events are not filtered; no data is read.
    if (eventId != m_awaited || !m_onEvent)
        return false;
    m_onEvent->Fire();
    return true;
}

} // namespace vuzu::Components
