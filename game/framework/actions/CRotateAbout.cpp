/*
 * Turns a component about a scene point through the tween. Play asks the virtual StartAngle for
 * its first angle, so a derived class can change the start and keep the rest.
 */
#include "game/framework/actions/CRotateAbout.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CRotateAbout::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    // LoadTarget has to come first: the default is the target's angle at this moment.
    m_angleStart = AttrFloat(element, "angleStart", m_target ? m_target->GetRotation() : 0.0f);
    m_angleEnd = AttrFloat(element, "angleEnd", 0.0f);
    m_pivot = AttrScenePoint(element, "x", "y");
}

void CRotateAbout::Play()
{
    if (!m_tween)
        return;
    m_tween->RotateAboutPivot(m_pivot, StartAngle(), m_angleEnd, m_time, -1, m_style, 0.0f);
    RunTimed();
}

void CRotateAbout::Cancel()
{
    StopTween();
    Finish();
}

} // namespace Actions
