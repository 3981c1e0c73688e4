/*
 * Holds back mouse input for a set time. Play blocks input and posts a delayed private event, and
 * OnEvent takes that event as the end of the run. Finish, Cancel and the destructor all go through
 * Unblock.
 */
#include "game/framework/actions/CFreeze.h"

#include "game/framework/actions/actionUtils.h"

namespace Actions {

CFreeze::~CFreeze()
{
    // Leaving the scene mid-freeze gives the mouse back.
    Unblock();
}

void CFreeze::Unblock()
{
    // The flag pairs each block with one unblock, so Cancel followed by destruction releases input
    // once.
    if (m_blocking) {
        m_blocking = false;
        UnblockInput();
    }
}

void CFreeze::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_time = AttrFloat(element, "time", 0.0f);
}

void CFreeze::Play()
{
    // Written as a negation so that NaN also ends at once, as zero and negative times do.
    if (!(m_time > 0.0f)) {
        Finish();
        return;
    }
    if (!m_blocking) {
        m_blocking = true;
        BlockInput();
    }
    BeginRun(EVT_ACTION_FREEZE);
    PostPrivate(EVT_ACTION_FREEZE, m_time);
}

bool CFreeze::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(EVT_ACTION_FREEZE, eventId, data))
        return false;
    Finish();
    return true;
}

void CFreeze::Finish()
{
    Unblock();
    IAction::Finish();
}

void CFreeze::Cancel()
{
    // Without this, the end event of a cancelled run could cut short a later one.
    CancelPrivate(EVT_ACTION_FREEZE);
    Finish();
}

} // namespace Actions
