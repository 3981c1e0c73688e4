#include "game/framework/actions/CInsertEvent.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

CInsertEvent::~CInsertEvent()
{
    // The event carries this action as data; it must not arrive after the action is gone.
    if (cEventQueue::IsAlive() && m_eventDesc > 0)
        cEventQueue::Instance().CancelPendingWithData(m_eventDesc, this);
}

void CInsertEvent::Load(const tinyxml2::XMLElement* element)
{
    // No id of its own: a sendevent cannot be played by id.
    m_eventDesc = AttrInt(element, "eventDesc", -1);
    m_extraDesc = AttrInt(element, "extraDesc", -1);
    m_wait = AttrFloat(element, "wait", 0.0f);
    m_nextFrame = AttrBool(element, "nextFrame", false);
}

void CInsertEvent::Play()
{
    cEventQueue& queue = cEventQueue::Instance();
    m_running = false;
    queue.PostDeferred(EVT_ACTION_FINISHED, this, -1);
    if (m_wait != 0.0f)
        queue.Post(m_eventDesc, this, m_extraDesc, m_wait);
    else if (m_nextFrame)
        queue.PostDeferred(m_eventDesc, this, m_extraDesc);
    else
        queue.Post(m_eventDesc, this, m_extraDesc);
}

} // namespace Actions
