#include "game/framework/actions/CStart.h"

#include "game/framework/actions/ActionList.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CStart::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_actionId = AttrInt(element, "actionId", 0);
}

void CStart::Play()
{
    if (m_actionId != -1 && !m_running) {
        // Counts as running meanwhile, so a start that (through others) names itself stops.
        m_running = true;
        ActionList::Instance().Play(m_actionId, true);
    }
    Finish();
}

} // namespace Actions
