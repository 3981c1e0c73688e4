#include "game/framework/actions/CMove.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CMove::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_centered = AttrBool(element, "centered", false);
    m_start = AttrScenePoint(element, "startX", "startY");
    m_end = AttrScenePoint(element, "endX", "endY");
}

void CMove::Play()
{
    if (!m_tween)
        return;
    m_target->SetVisible(true);
    m_tween->Move(m_start, m_end, m_time, -1, m_style, m_centered, 0.0f);
    RunTimed();
}

void CMove::Cancel()
{
    // The component stays where the tween left it; the action ends at its planned time.
    StopTween();
}

} // namespace Actions
