/*
 * Moves a component along a cubic Bezier curve. Load turns four attribute pairs into scene points,
 * and Play hands them to the tween and starts the timed run.
 */
#include "game/framework/actions/CMoveAlong.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

namespace Actions {

void CMoveAlong::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_centered = AttrBool(element, "centered", false);
    static const char* const names[4][2] = {{"x0", "y0"}, {"x1", "y1"}, {"x2", "y2"}, {"x3", "y3"}};
    Vec2 base;
    // The offset is read once, at load. Moving the component afterwards does not shift the curve.
    // It is the centre or the position to match what the tween will move.
    if (m_target && AttrBool(element, "relative", false))
        base = m_centered ? m_target->GetCentre() : *m_target->GetPosition();
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = AttrScenePoint(element, names[i][0], names[i][1]);
        m_points[i] = {p.x + base.x, p.y + base.y};
    }
}

void CMoveAlong::Play()
{
    if (!m_tween)
        return;
    m_target->SetVisible(true);
    m_tween->MoveAlongBezier(m_points[0], m_points[1], m_points[2], m_points[3], m_time, -1, m_style, m_centered,
                             0.0f);
    RunTimed();
}

void CMoveAlong::Cancel()
{
    // The component stays where the tween left it; the action ends at its planned time.
    StopTween();
}

} // namespace Actions
