/*
 * Waits by scheduling a private event and finishing when it comes back; Cancel withdraws it first.
 */
#include "game/framework/actions/CDelay.h"

#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CDelay::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_time = AttrFloat(element, "time", 0.0f);
}

void CDelay::Play()
{
    // Written as a negation so that NaN, like 0 and negative times, finishes at once.
    if (!(m_time > 0.0f)) {
        Finish();
        return;
    }
    BeginRun(EVT_ACTION_DELAY);
    PostPrivate(EVT_ACTION_DELAY, m_time);
}

bool CDelay::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(EVT_ACTION_DELAY, eventId, data))
        return false;
    Finish();
    return true;
}

void CDelay::Cancel()
{
    CancelPrivate(EVT_ACTION_DELAY);
    Finish();
}

} // namespace Actions
