/*
 * Reads the fade's alphas from inputs, with the subclass's defaults, and remembers which component
 * it faded.
 */
#include "game/framework/flowgraph/animation/IInputFade.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace Main::Animation {

void IInputFade::StartTween(iGUIComponent& component, cGUITransform& tween, float duration)
{
    IFade::StartTween(component, tween, duration);
    // Kept because the inputs may name another component by the time the fade ends or the node is
    // disposed.
    m_lastFaded.Set(&component);
}

std::pair<float, float> IInputFade::AlphaRange()
{
    const float start = InputFloat(*this, "alphaStart", m_defaultStart);
    return {start, InputFloat(*this, "alphaEnd", m_defaultEnd)};
}

void IInputFade::OnFinished()
{
    if (!m_hideWhenDone)
        return;
    // Null when the component has gone meanwhile; then nothing is hidden.
    if (iGUIComponent* component = m_lastFaded.Get())
        component->SetVisible(false);
}

} // namespace Main::Animation
