/*
 * Shakes a range of layers by a random diagonal offset whose size follows half a sine wave. Start
 * derives the length and the entry point from the strength; Update then plays it frame by frame.
 */
#include "game/scenekit/cLayerShake.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void cLayerShake::Start()
{
    m_timer.Reset();
    m_params.strength = std::clamp(m_params.strength, 0.0f, 1.0f);
    m_active = true;
    // Strength 0.9 and base 3 give 3 / 0.55 = 5.45 seconds, and the clock starts at 2.45, so the
    // base duration of 3 seconds is left to play.
    m_duration = m_params.baseDuration / (1.0f - m_params.strength * 0.5f);
    m_timer.SetElapsed(m_params.strength * m_duration * 0.5f);
}

void cLayerShake::Update(cSpriteRenderEngine* batch)
{
    if (!m_active)
        return;
    m_timer.Update();
    const float elapsed = m_timer.GetElapsed();
    Vec2 offset = m_params.rest;
    // The last frame uses the plain rest offset, so no jitter stays behind.
    if (elapsed >= m_duration) {
        m_active = false;
    } else {
        const float a = std::sin(elapsed / m_duration * std::numbers::pi_v<float>) * m_params.amplitude;
        const float sx = static_cast<float>(randomInt(0, 2) * 2 - 1);
        const float sy = static_cast<float>(randomInt(0, 2) * 2 - 1);
        offset = {m_params.rest.x + sx * a, m_params.rest.y + sy * a};
    }
    if (batch)
        batch->SetLayerTransform(m_params.firstLayer, m_params.lastLayer, m_params.zoom, {offset.x, offset.y});
}
