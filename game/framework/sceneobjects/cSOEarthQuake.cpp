/*
 * Shakes a range of render layers for a limited time. EVT_EARTHQUAKE fills m_params and restarts
 * the timer, then each Update turns the elapsed time into an offset and hands it to the sprite
 * batch through ApplyOffset. When the time is up a zero offset puts the layers back and the object
 * goes idle.
 */
#include "game/framework/sceneobjects/cSOEarthQuake.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "platform/os/Random.h"

#include <cmath>
#include <numbers>

namespace {

float RandomSignedUnit()
{
    return (plat::Rand15() % 2) ? 1.0f : -1.0f;
}

} // namespace

void StartEarthQuake(float duration, float amplitude, float frequency, int firstLayer, int lastLayer)
{
    // Dispatched at once, so the record may live on the stack.
    sEarthQuakeParams params{duration, amplitude, frequency, firstLayer, lastLayer};
    cEventQueue::Instance().Post(EVT_EARTHQUAKE, &params, -1);
}

bool cSOEarthQuake::OnEvent(int eventId, void* data, int)
{
    if (eventId != EVT_EARTHQUAKE)
        return false;
    if (data) {
        m_params = *static_cast<const sEarthQuakeParams*>(data);
    } else {
        // Without data only these three values are set; the layer range stays that of the previous
        // quake, or 0 to 1 at first.
        m_params.amplitude = 10.0f;
        m_params.frequency = 10.0f;
        m_params.duration = 1.0f;
    }
    m_active = true;
    m_timer.Reset();
    // Not consumed: every earthquake object of the scene starts.
    return false;
}

void cSOEarthQuake::Update()
{
    if (!m_active)
        return;
    m_timer.Update();
    const float elapsed = m_timer.GetElapsed();
    // A duration of zero or less ends here too, which keeps the division below from ever seeing
    // it.
    if (elapsed > m_params.duration || m_params.duration <= 0.0f) {
        ApplyOffset({0.0f, 0.0f});
        m_active = false;
        return;
    }
    constexpr float kPi = std::numbers::pi_v<float>;
    const float p = elapsed / m_params.duration;
    // The phase runs from -pi/2 to 3pi/2, so the envelope starts and ends at 0. With amplitude 10
    // it is 5 at a quarter of the time and 10 at half.
    const float phase = p * 2.0f * kPi - kPi / 2.0f;
    const float envelope = (std::sin(phase) + 1.0f) * 0.5f * m_params.amplitude;
    const float m = envelope * std::sin(m_params.frequency * phase);
    const float dx = m * RandomSignedUnit();
    const float dy = m * RandomSignedUnit();
    // The cast drops fractions toward zero, so 3.7 pixels become 3 and anything under one pixel
    // gives no shift.
    ApplyOffset(pixelSizeToWorld(static_cast<int>(dx), static_cast<int>(dy)));
}

void cSOEarthQuake::ApplyOffset(Vec2 offset)
{
    m_offset = offset;
    cGUIManager* gui = cGUIManager::Instance();
    if (cSpriteRenderEngine* batch = gui ? gui->GetSpriteBatch() : nullptr)
        batch->SetLayerTransform(m_params.firstLayer, m_params.lastLayer, 1.0f, offset);
}
