/*
 * Turns an activation into a timed event carrying this node as data, and fires "Sync" when that
 * event comes back.
 */
#include "game/framework/flowgraph/common/CDelay.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Common {

CDelay::~CDelay()
{
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_NODE_DELAY, this);
}

void CDelay::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void CDelay::Activate()
{
    const Value* time = GetValue("time");
    // Without a "time" value the delay is 0 seconds, but it still goes through the queue.
    cEventQueue::Instance().Repost(EVT_NODE_DELAY, this, -1, time ? time->AsFloat() : 0.0f);
}

bool CDelay::OnEvent(int eventId, void* data, int param)
{
    // All delay nodes share one event id, so the data pointer tells whose delay has run out.
    if (eventId == EVT_NODE_DELAY && data == this && !IsKeyboardEvent(param) && m_sync)
        m_sync->Fire();
    return false;
}

} // namespace Main::Common
