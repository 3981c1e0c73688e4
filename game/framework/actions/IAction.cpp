/*
 * Gives actions their default behaviour: a running flag, start and finish events, and private
 * timer events addressed by the action's own pointer.
 */
#include "game/framework/actions/IAction.h"

#include "Engine/dev/core/cEventQueue.h"

#include <tinyxml2.h>

namespace Actions {

IAction::~IAction()
{
    // The queue may already be gone at shutdown. While it lives, events carrying this pointer must
    // be dropped, or they would arrive with a dangling one.
    if (!cEventQueue::IsAlive())
        return;
    for (int id = EVT_ACTION_RANGE_FIRST; id <= EVT_ACTION_RANGE_LAST; ++id)
        cEventQueue::Instance().CancelPendingWithData(id, this);
}

bool IAction::Init(const tinyxml2::XMLElement*, int, int)
{
    return false;
}

bool IAction::OnEvent(int, void*, int)
{
    return true;
}

void IAction::Play()
{
    m_running = true;
    cEventQueue::Instance().Post(EVT_ACTION_STARTED, this, -1);
}

void IAction::Finish()
{
    m_running = false;
    cEventQueue::Instance().Post(EVT_ACTION_FINISHED, this, -1);
}

void IAction::Cancel()
{
    Finish();
}

void IAction::Load(const tinyxml2::XMLElement* element)
{
    m_id = element ? element->IntAttribute("id", -1) : -1;
}

void IAction::BeginRun(int privateEvent)
{
    if (privateEvent > 0)
        CancelPrivate(privateEvent);
    // Named explicitly: a virtual call would enter the derived Play again, which is where BeginRun
    // is called from.
    IAction::Play();
}

void IAction::PostPrivate(int privateEvent, float delay)
{
    cEventQueue::Instance().Post(privateEvent, this, -1, delay > 0.0f ? delay : 0.0f);
}

void IAction::CancelPrivate(int privateEvent)
{
    cEventQueue::Instance().CancelPendingWithData(privateEvent, this);
}

} // namespace Actions
