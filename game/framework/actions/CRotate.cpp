/*
 * Turns a component between two fixed angles with the tween. Both angles come from attributes, so
 * every run starts from the same angle whatever the component's current one.
 */
#include "game/framework/actions/CRotate.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CRotate::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_angleStart = AttrFloat(element, "angleStart", 0.0f);
    m_angleEnd = AttrFloat(element, "angleEnd", 0.0f);
}

void CRotate::Play()
{
    if (!m_tween)
        return;
    m_tween->Rotate(m_angleStart, m_angleEnd, m_time, -1, m_style, 0.0f);
    RunTimed();
}

void CRotate::Cancel()
{
    // Ends the action right away instead of at its planned time.
    StopTween();
    Finish();
}

} // namespace Actions
