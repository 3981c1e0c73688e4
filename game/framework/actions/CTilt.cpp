/*
 * Blends a component's colour between two values over m_time. Play shows the component and
 * restarts the timer, then Update sets the colour and posts the end event once. The action stays
 * running until that event, so Update goes on setting the end colour meanwhile.
 */
#include "game/framework/actions/CTilt.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"
#include "game/state/mathUtils.h"

#include <tinyxml2.h>

namespace Actions {

void CTilt::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_from = ParseColor(element ? element->Attribute("colorStart") : nullptr, 0.0f, 0.0f, 0.0f);
    m_to = ParseColor(element ? element->Attribute("colorEnd") : nullptr, 0.0f, 0.0f, 0.0f);
}

void CTilt::Play()
{
    if (!m_target)
        return;
    m_target->SetVisible(true);
    m_timer.Reset();
    m_endPosted = false;
    BeginRun(m_event);
}

void CTilt::Update()
{
    if (!m_running || !m_target)
        return;
    m_timer.Update();
    const float elapsed = m_timer.GetElapsed();
    // A time of zero or less goes straight to the end colour and avoids dividing by zero. With
    // time 2 and 0.5 s elapsed, t is 0.25, a quarter of the way for the plain style.
    float t = m_time > 0.0f ? elapsed / m_time : 1.0f;
    if (m_style == 125)
        t = PingPong(t);
    t = Clamp(t, 0.0f, 1.0f);
    m_target->SetColour(m_from.r + t * (m_to.r - m_from.r), m_from.g + t * (m_to.g - m_from.g),
                        m_from.b + t * (m_to.b - m_from.b));
    if (elapsed > m_time) {
        m_target->SetColour(m_to.r, m_to.g, m_to.b);
        // One end event is enough: it ends the tilt time seconds after the colour got there.
        if (!m_endPosted) {
            m_endPosted = true;
            PostPrivate(m_event, m_time);
        }
    }
}

void CTilt::Cancel()
{
    Finish();
}

} // namespace Actions
