/*
 * Plays its children side by side and finishes when a finish event arrives and none of them is
 * running.
 */
#include "game/framework/actions/CCollection.h"

#include "Engine/dev/core/cEventQueue.h"


namespace Actions {

bool CCollection::AnyChildRunning() const
{
    for (const auto& child : m_children)
        if (child->IsRunning())
            return true;
    return false;
}

void CCollection::Play()
{
    m_running = true;
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Play();
    // Set again because a child that ends inside its own Play can make OnEvent finish the
    // collection before the later children have started.
    m_running = true;
    cEventQueue::Instance().Post(EVT_ACTION_STARTED, this, -1);
}

void CCollection::Update()
{
    if (!m_running)
        return;
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->IsRunning())
            m_children[i]->Update();
}

bool CCollection::OnEvent(int eventId, void* data, int param)
{
    if (!m_running)
        return false;
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->IsRunning())
            m_children[i]->OnEvent(eventId, data, param);
    if (eventId == EVT_ACTION_FINISHED && m_running && !AnyChildRunning())
        Finish();
    return false;
}

void CCollection::Cancel()
{
    // Cleared before the children are cancelled, so that their finish events find OnEvent switched
    // off and the collection finishes once, below.
    m_running = false;
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Cancel();
    Finish();
}

void CCollection::Finish()
{
    m_running = false;
    cEventQueue::Instance().Post(EVT_ACTION_FINISHED, this, -1);
}

} // namespace Actions
