/*
 * Tweens a component's size between two factors per axis. Load reads the factors, and Play
 * multiplies them by the size the component has then.
 */
#include "game/framework/actions/CScale.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CScale::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    const float from = AttrFloat(element, "sizeStart", 1.0f);
    const float to = AttrFloat(element, "sizeEnd", 1.0f);
    // The common factor is the default for each axis: sizeStart 2 with sizeStartX 3 gives (3, 2).
    m_from = {AttrFloat(element, "sizeStartX", from), AttrFloat(element, "sizeStartY", from)};
    m_to = {AttrFloat(element, "sizeEndX", to), AttrFloat(element, "sizeEndY", to)};
}

void CScale::Play()
{
    if (!m_tween)
        return;
    m_target->SetVisible(true);
    // A size of 200 by 100 with factors 0.5 to 1 runs from 100 by 50 to 200 by 100.
    const Vec2 size = *m_target->GetSize();
    m_tween->SizeTo({m_from.x * size.x, m_from.y * size.y}, {m_to.x * size.x, m_to.y * size.y}, m_time, -1, m_style,
                    0.0f);
    RunTimed();
}

void CScale::Cancel()
{
    StopTween();
    Finish();
}

} // namespace Actions
