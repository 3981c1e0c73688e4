/*
 * Turns elapsed time into a sine between two angles and sets the result as the target's rotation,
 * about a pivot if one was given.
 */
#include "Engine/dev/vfx/cSwingEffect.h"

#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>
#include <cmath>

void cSwingEffect::Init(iGUIComponent* target, const Vec2* pivot, float extra, float lowAngle, float highAngle,
                        float speed, float phase)
{
    (void)extra, (void)phase;
    m_target = target;
    m_pivot = pivot;
    m_low = lowAngle;
    m_high = highAngle;
    m_speed = speed;
    m_amplitude = 1.0f;
    m_timer.Reset();
}

void cSwingEffect::SetAmplitude(float amplitude)
{
    m_amplitude = std::clamp(amplitude, 0.0f, 1.0f);
}

void cSwingEffect::Update()
{
    if (!m_target)
        return;
    m_timer.Update();
    m_value = (std::sin(std::fabs(m_amplitude) * 3.0f * m_speed + m_speed * m_timer.GetElapsed()) + 1.0f) / 2.0f;
    // A value of 0 gives the low angle and 1 the high one: with angles 0 and 0.8, a value of 0.25
    // gives 0.2.
    m_angle = (1.0f - m_value) * m_low + m_value * m_high;
    if (m_pivot)
        m_target->SetRotationAboutPivot(m_angle, *m_pivot);
    else
        m_target->SetRotation(m_angle);
}
