/*
 * Gives component animations a common course: LoadTarget finds the component and its transform,
 * RunTimed starts the run and schedules the private event, and OnEvent turns that event into
 * Finish.
 */
#include "game/framework/actions/CComponentAction.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

bool CComponentAction::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(m_event, eventId, data))
        return false;
    Finish();
    return true;
}

void CComponentAction::LoadTarget(const tinyxml2::XMLElement* element, bool groupDefaultsToCurrentScene,
                                  float defaultTime)
{
    IAction::Load(element);
    m_target = FindTarget(element, groupDefaultsToCurrentScene, 0);
    // A null target gives a null tween, so a derived Play needs to test only m_tween before using
    // both.
    m_tween = m_target ? m_target->GetTransform() : nullptr;
    m_time = AttrFloat(element, "time", defaultTime);
    m_style = AttrInt(element, "style", 0);
}

void CComponentAction::RunTimed()
{
    BeginRun(m_event);
    PostPrivate(m_event, m_time);
}

void CComponentAction::StopTween()
{
    if (m_tween)
        m_tween->StopAll();
}

} // namespace Actions
