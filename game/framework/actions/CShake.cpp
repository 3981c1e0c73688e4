/*
 * Jitters a range of layers for a set time. Play starts the timer, Update sets a new offset on
 * each call, and once time is up it posts a private event that OnEvent turns into Finish.
 * ResetView undoes the shift on every way out, including destruction.
 */
#include "game/framework/actions/CShake.h"

#include "game/framework/actions/actionUtils.h"
#include "game/framework/actions/layerTransform.h"
#include "game/state/mathUtils.h"

#include <cmath>
#include <numbers>

namespace Actions {

CShake::~CShake()
{
    ResetView();
}

void CShake::ResetView()
{
    // A shake that never moved the layers leaves the transform alone, since another action may
    // have set it.
    if (m_transformed) {
        m_transformed = false;
        SetActionLayerTransform(m_aliasStart, m_aliasEnd, 1.0f, {0.0f, 0.0f});
    }
}

void CShake::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_time = AttrFloat(element, "time", 2.0f);
    m_amplitude = AttrFloat(element, "amplitude", 2.0f);
    m_frequency = AttrFloat(element, "frequency", 2.0f);
    m_aliasStart = AttrInt(element, "aliasStart", -100);
    m_aliasEnd = AttrInt(element, "aliasEnd", 100);
}

void CShake::Play()
{
    // Written as a negation so that NaN ends at once too.
    if (!(m_time > 0.0f)) {
        Finish();
        return;
    }
    m_timer.SetPaused(false);
    m_timer.Reset();
    BeginRun(EVT_ACTION_SHAKE);
}

void CShake::Update()
{
    if (!m_running)
        return;
    m_timer.Update();
    const float elapsed = m_timer.GetElapsed();
    if (elapsed > m_time) {
        ResetView();
        PostPrivate(EVT_ACTION_SHAKE, 0.0f);
        return;
    }
    constexpr float pi = std::numbers::pi_v<float>;
    const float phase = 2.0f * pi * (elapsed / m_time) - pi / 2.0f;
    // The phase runs from -pi/2 to 3pi/2, so the envelope (sin + 1) / 2 goes 0, 1, 0. With all
    // settings at 2 and 0.75 s elapsed, phase is pi/4, the envelope about 0.85 and r about 1.71.
    const float r = m_amplitude * (std::sin(phase) + 1.0f) / 2.0f * std::sin(m_frequency * phase);
    m_transformed = true;
    SetActionLayerTransform(m_aliasStart, m_aliasEnd, 1.0f, {r * RandomSign(), r * RandomSign()});
}

bool CShake::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(EVT_ACTION_SHAKE, eventId, data))
        return false;
    ResetView();
    Finish();
    return true;
}

void CShake::Cancel()
{
    // A cancelled shake ends with the view back in place.
    m_timer.SetPaused(true);
    ResetView();
    CancelPrivate(EVT_ACTION_SHAKE);
    Finish();
}

} // namespace Actions
