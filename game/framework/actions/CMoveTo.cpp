#include "game/framework/actions/CMoveTo.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CMoveTo::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_centered = AttrBool(element, "centered", false);
    m_end = AttrScenePoint(element, "endX", "endY");
}

void CMoveTo::Play()
{
    if (!m_tween)
        return;
    m_target->SetVisible(true);
    const Vec2 start = m_centered ? m_target->GetCentre() : *m_target->GetPosition();
    m_tween->Move(start, m_end, m_time, -1, m_style, m_centered, 0.0f);
    RunTimed();
}

void CMoveTo::Cancel()
{
    // The component stays where the tween left it; the action ends at its planned time.
    StopTween();
}

} // namespace Actions
