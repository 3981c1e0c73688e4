/*
 * Runs child actions in order, with m_current marking the one whose turn it is. Play starts the
 * first child, and OnEvent starts the next when the current one's finish event arrives. Update
 * reaches the current child only.
 */
#include "game/framework/actions/CSequence.h"

#include "Engine/dev/core/cEventQueue.h"


namespace Actions {

void CSequence::Play()
{
    m_running = true;
    m_current = 0;
    if (m_children.empty()) {
        Finish();
        return;
    }
    m_children[0]->Play();
    // The first child may have ended the whole sequence already.
    if (!m_running && m_current >= m_children.size())
        return;
    m_running = true;
    cEventQueue::Instance().Post(EVT_ACTION_STARTED, this, -1);
}

void CSequence::Update()
{
    if (!m_running || m_current >= m_children.size())
        return;
    IAction* child = m_children[m_current].get();
    if (child->IsRunning())
        child->Update();
}

bool CSequence::OnEvent(int eventId, void* data, int param)
{
    if (!m_running || m_current >= m_children.size())
        return false;
    IAction* child = m_children[m_current].get();
    // The child sees the event first and may change m_current while handling it, so the index and
    // child are checked again below.
    child->OnEvent(eventId, data, param);
    if (eventId != EVT_ACTION_FINISHED || data != child || m_current >= m_children.size()
        || m_children[m_current].get() != child)
        return false;
    // With three children the index goes 0, 1, 2, 3; at 3 nothing is left and the sequence
    // finishes.
    ++m_current;
    if (m_current >= m_children.size()) {
        Finish();
        return true;
    }
    m_children[m_current]->Play();
    return false;
}

void CSequence::Cancel()
{
    if (m_running) {
        // Cleared before the child is cancelled, so OnEvent ignores the child's finish event
        // instead of starting the next one.
        m_running = false;
        if (m_current < m_children.size() && m_children[m_current]->IsRunning())
            m_children[m_current]->Cancel();
    }
    Finish();
}

void CSequence::Finish()
{
    m_running = false;
    cEventQueue::Instance().Post(EVT_ACTION_FINISHED, this, -1);
}

} // namespace Actions
