#include "game/framework/actions/CMoveRel.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CMoveRel::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_delta = pixelSizeToWorld(AttrInt(element, "deltaX", 0), -AttrInt(element, "deltaY", 0));
}

void CMoveRel::Play()
{
    if (!m_tween)
        return;
    m_target->SetVisible(true);
    const Vec2 start = m_target->GetRotatedCentre();
    m_tween->Move(start, {start.x + m_delta.x, start.y + m_delta.y}, m_time, -1, m_style, true, 0.0f);
    RunTimed();
}

void CMoveRel::Cancel()
{
    // The component stays where the tween left it; the action ends at its planned time.
    StopTween();
}

} // namespace Actions
