/*
 * Spins a texture by rewriting the target's four corner UVs each update. The first Play saves the
 * original corners, and every frame rotates those by the total angle, so rounding errors do not
 * build up. m_angle outlives a run, and the next one continues from it.
 */
#include "game/framework/actions/CRotateUVRel.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"

#include <algorithm>
#include <cmath>

namespace Actions {

void CRotateUVRel::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_angleEnd = AttrFloat(element, "angleEnd", 0.0f);
}

void CRotateUVRel::Play()
{
    if (!m_target)
        return;
    BeginRun(m_event);
    m_timer.Reset();
    // Saved once only: on later runs the target's UVs are already turned, and saving them would
    // count the earlier turn twice.
    if (!m_saved) {
        for (int i = 0; i < 4; ++i) {
            const Vec2* uv = m_target->GetCornerUV(i);
            m_corners[i] = uv ? *uv : Vec2{};
        }
        m_pivot = {0.5f, 0.5f};
        m_saved = true;
    }
    m_startAngle = m_angle;
}

void CRotateUVRel::Update()
{
    if (!m_running || !m_target)
        return;
    // Tested before the timer is updated, so the update that first passes the end still draws the
    // full turn.
    if (m_timer.GetElapsed() > m_time) {
        PostPrivate(m_event, 0.0f);
        return;
    }
    m_timer.Update();
    // Held at the end so that runs add up to exact multiples of the turn.
    const float t = m_time > 0.0f ? std::min(m_timer.GetElapsed() / m_time, 1.0f) : 1.0f;
    // The angle goes straight to cos and sin, so it is in radians. With angleEnd 1.5 the first run
    // covers 0 to 1.5, the second 1.5 to 3.
    m_angle = t * m_angleEnd + m_startAngle;
    const float c = std::cos(m_angle);
    const float s = std::sin(m_angle);
    for (int i = 0; i < 4; ++i) {
        const float x = m_corners[i].x - m_pivot.x;
        const float y = m_corners[i].y - m_pivot.y;
        m_target->SetCornerUV(i, {x * c - y * s + m_pivot.x, x * s + y * c + m_pivot.y});
    }
}

void CRotateUVRel::Cancel()
{
    Finish();
}

} // namespace Actions
