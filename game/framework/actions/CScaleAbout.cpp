/*
 * Scales a component about a fixed scene point. Load reads the factors and the pivot, and Play
 * passes the factors to the tween as they are, without multiplying them by a size.
 */
#include "game/framework/actions/CScaleAbout.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CScaleAbout::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    const float from = AttrFloat(element, "sizeStart", 1.0f);
    const float to = AttrFloat(element, "sizeEnd", 1.0f);
    // An axis without its own attribute takes the common factor, which is 1 if that is missing
    // too.
    m_from = {AttrFloat(element, "sizeStartX", from), AttrFloat(element, "sizeStartY", from)};
    m_to = {AttrFloat(element, "sizeEndX", to), AttrFloat(element, "sizeEndY", to)};
    m_pivot = AttrScenePoint(element, "x", "y");
}

void CScaleAbout::Play()
{
    if (!m_tween)
        return;
    m_target->SetVisible(true);
    m_tween->ScaleAboutPoint(m_pivot, m_from, m_to, m_time, -1, m_style, 0.0f);
    RunTimed();
}

void CScaleAbout::Cancel()
{
    // The tween is stopped first, then the action finishes without waiting for its time.
    StopTween();
    Finish();
}

} // namespace Actions
