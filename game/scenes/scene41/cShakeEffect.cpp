/*
 * Runs one tremble: Start sets the clock, and Update, called once a frame, moves the window by a
 * growing random offset until the time is up.
 */
#include "game/scenes/scene41/cShakeEffect.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>

cShakeEffect::cShakeEffect(iGUIComponent* window, float baseDuration, float amplitude)
    : m_window(window), m_duration(baseDuration), m_baseDuration(baseDuration), m_amplitude(amplitude)
{
    if (m_window)
        m_base = *m_window->GetPosition();
}

void cShakeEffect::Start()
{
    m_timer.Reset();
    m_startFraction = std::clamp(m_startFraction, 0.0f, 1.0f);
    m_active = true;
    // The time left always equals the base duration. With a fraction of 0.5 and a base of 3
    // seconds, the duration is 3 / 0.75 = 4 and the clock starts at 1, leaving 3.
    m_duration = m_baseDuration / (1.0f - 0.5f * m_startFraction);
    m_timer.SetElapsed(m_startFraction * m_duration * 0.5f);
}

void cShakeEffect::Update()
{
    if (!m_active)
        return;
    m_timer.Update();
    if (m_timer.GetElapsed() >= m_duration) {
        m_active = false;
        return;
    }
    m_progress = m_timer.GetElapsed() / m_duration;
    const float a = m_progress * m_amplitude;
    const float dx = a * static_cast<float>(randomInt(0, 2) * 2 - 1);
    const float dy = a * static_cast<float>(randomInt(0, 2) * 2 - 1);
    if (m_window)
        m_window->SetPosition({m_base.x + dx, m_base.y + dy});
}
