/*
 * Posts an event whose id is fixed at load, while its parameter and delay are read from the inputs
 * at each activation.
 */
#include "game/framework/flowgraph/components/InsertEvent.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace vuzu::Components {

InsertEvent::InsertEvent()
    : INode("InsertEvent")
{
}

void InsertEvent::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_eventId = ParseIntAttribute(element ? element->Attribute("eventDesc") : nullptr, -1);
}

void InsertEvent::Activate()
{
    const int param = InputInt(*this, "extraDesc", -1);
    const float delay = InputFloat(*this, "delay", 0.0f);
    cEventQueue::Instance().Post(m_eventId, nullptr, param, delay);
    // Follows the post directly, without waiting for the delay to run out.
    FirePort(m_sync);
}

} // namespace vuzu::Components
