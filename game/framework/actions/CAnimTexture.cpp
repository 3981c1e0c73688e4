#include "game/framework/actions/CAnimTexture.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CAnimTexture::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element, false);
    m_direction = AttrPixelSize(element, "dirX", "dirY");
    if (m_target && AttrBool(element, "wrap", true)) {
        if (AttrBool(element, "lighten", false))
            m_target->SetRenderStates(1, 5, 2, 4, 2, 0);
        else
            m_target->SetRenderStates(1, 5, 6, 4, 2, 0);
    }
}

void CAnimTexture::Play()
{
    if (!m_tween)
        return;
    m_tween->ScrollTexture(m_direction, m_time, -1, m_style, 0.0f);
    RunTimed();
}

void CAnimTexture::Cancel()
{
    // The component stays where the tween left it; the action ends at its planned time.
    StopTween();
}

} // namespace Actions
