/*
 * Turns a component about a pivot by a relative angle, so repeated runs add up.
 */
#include "game/framework/actions/CRotateAboutRel.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CRotateAboutRel::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_angleEnd = AttrFloat(element, "angleEnd", 0.0f);
    // Both coordinates are needed; one alone is ignored. The centre used instead is the one at
    // load time.
    if (HasAttr(element, "x") && HasAttr(element, "y"))
        m_pivot = AttrScenePoint(element, "x", "y");
    else if (m_target)
        m_pivot = m_target->GetCentre();
}

void CRotateAboutRel::Play()
{
    if (!m_tween)
        return;
    const float start = m_target->GetRotation();
    // With an angle of 30 and angleEnd 90 it turns from 30 to 120, and the next run goes on to
    // 210.
    m_tween->RotateAboutPivot(m_pivot, start, start + m_angleEnd, m_time, -1, m_style, 0.0f);
    RunTimed();
}

void CRotateAboutRel::Cancel()
{
    StopTween();
    CancelPrivate(m_event);
    Finish();
}

} // namespace Actions
