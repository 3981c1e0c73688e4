#include "game/framework/actions/CFade.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CFade::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_from = AttrFloat(element, "alfaStart", 0.0f);
    m_to = AttrFloat(element, "alfaEnd", 0.0f);
}

void CFade::Play()
{
    if (!m_tween)
        return;
    m_target->SetVisible(true);
    m_target->SetAlpha(m_from);
    m_tween->Fade(m_from, m_to, m_time, -1, m_style, 0.0f, false);
    RunTimed();
}

void CFade::Cancel()
{
    // The component stays where the tween left it; the action ends at its planned time.
    StopTween();
}

} // namespace Actions
