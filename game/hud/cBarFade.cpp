/*
 * Fades the bar by counting down a time kept in the shared HUD state: StartOut and StartIn arm it,
 * and Step, called each frame, writes the matching alpha into each bar component until the mode is
 * -1 again.
 */
#include "game/hud/cBarFade.h"

#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/hud/sHudState.h"

cBarFade::cBarFade(sHudState& state)
    : m_state(state)
{
}

void cBarFade::StartOut()
{
    if (m_state.barFadeMode >= 0 || m_state.barComponents.empty())
        return;
    // The first component's multiplier stands for the whole bar.
    if (m_state.barComponents.front()->GetAlphaMultiplier(kMultiplierKey) < 0.9f)
        return;
    Begin(0);
}

void cBarFade::StartIn()
{
    if (m_state.barFadeMode >= 0)
        return;
    Begin(1);
}

void cBarFade::Begin(int mode)
{
    m_countdown.Reset();
    m_state.barFadeRemaining = kDuration;
    m_state.barFadeMode = mode;
    // The first step happens at once.
    m_stepTimer.SetElapsed(10.0f);
}

void cBarFade::Step()
{
    const int mode = m_state.barFadeMode;
    if (mode < 0)
        return;
    m_state.barFadeRemaining -= GetFrameTime();
    bool ended = false;
    if (m_state.barFadeRemaining <= 0.0f) {
        m_state.barFadeRemaining = 0.0f;
        m_state.barFadeMode = -1;
        ended = true;
    }
    m_stepTimer.Update();
    if (m_stepTimer.GetElapsed() >= kStepInterval || ended) {
        m_stepTimer.Reset();
        Apply(mode);
    }
}

void cBarFade::Apply(int mode)
{
    const float twice = 2.0f * m_state.barFadeRemaining;
    // Doubling turns the half second into a range of 1 to 0: with 0.2 s left, fading out gives 0.4
    // and fading in 0.6.
    const float value = mode == 0 ? twice : 1.0f - twice;
    for (iGUIComponent* c : m_state.barComponents) {
        c->RemoveAlphaMultiplier(kMultiplierKey);
        c->AddAlphaMultiplier(value, kMultiplierKey);
    }
}
