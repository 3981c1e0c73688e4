/*
 * Plays one child action over and over. PlayChild starts a round, and the child's finished event
 * comes back through OnEvent, which counts it and either finishes or starts the next round. A
 * child that finishes inside its own Play is only noted there, and PlayChild then posts a deferred
 * event for the next round.
 */
#include "game/framework/actions/CRepeat.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/actions/CreateAction.h"
#include "game/framework/actions/actionUtils.h"

#include <tinyxml2.h>

namespace Actions {

void CRepeat::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_child.reset();
    const tinyxml2::XMLElement* first = element ? element->FirstChildElement("action") : nullptr;
    if (!first)
        return;
    m_child.reset(CreateAction(first));
    m_count = AttrInt(element, "count", -1);
}

void CRepeat::PlayChild()
{
    m_inChildPlay = true;
    m_childEndedInPlay = false;
    m_child->Play();
    m_inChildPlay = false;
    // The child's end may have been the last round, in which case Finish has cleared m_running and
    // no further round is wanted.
    if (m_childEndedInPlay && m_running)
        cEventQueue::Instance().PostDeferred(EVT_ACTION_REPEAT_NEXT, this, -1);
}

void CRepeat::Play()
{
    if (!m_child)
        return;
    // A next-round event left from an earlier run would start an extra round in this one.
    CancelPrivate(EVT_ACTION_REPEAT_NEXT);
    m_running = true;
    m_remaining = m_count;
    if (m_child->IsRunning())
        m_child->Cancel();
    m_running = true;
    PlayChild();
    // With count 1 and a child that ends at once, the repeat has already finished here; a started
    // event now would follow its own finished event.
    if (!m_running)
        return;
    cEventQueue::Instance().Post(EVT_ACTION_STARTED, this, -1);
}

void CRepeat::Update()
{
    if (m_running && m_child)
        m_child->Update();
}

bool CRepeat::OnEvent(int eventId, void* data, int param)
{
    if (!m_running || !m_child)
        return false;
    if (IsOwnEvent(EVT_ACTION_REPEAT_NEXT, eventId, data)) {
        PlayChild();
        return true;
    }
    m_child->OnEvent(eventId, data, param);
    if (eventId != EVT_ACTION_FINISHED || data != m_child.get())
        return false;
    // The child is already running again, so this finish belongs to an earlier run and must not be
    // counted.
    if (m_child->IsRunning())
        return true;
    // With count 3, m_remaining goes 2, 1, 0 and the third end finishes. With -1 it stays at -1
    // and never reaches zero.
    if (m_count != -1)
        --m_remaining;
    if (m_remaining == 0) {
        Finish();
        return true;
    }
    // A child that ends the moment it is played goes round again at the next update.
    if (m_inChildPlay)
        m_childEndedInPlay = true;
    else
        PlayChild();
    return true;
}

void CRepeat::Cancel()
{
    // Cleared before the child is cancelled, so that OnEvent ignores the child's finished event
    // instead of starting another round.
    m_running = false;
    CancelPrivate(EVT_ACTION_REPEAT_NEXT);
    if (m_child && m_child->IsRunning())
        m_child->Cancel();
    Finish();
}

void CRepeat::Finish()
{
    m_running = false;
    CancelPrivate(EVT_ACTION_REPEAT_NEXT);
    cEventQueue::Instance().Post(EVT_ACTION_FINISHED, this, -1);
}

} // namespace Actions
