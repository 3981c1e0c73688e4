/*
 * Turns the subclass's alpha range into a fade tween, set up before the component is shown; the
 * range is asked for at each start.
 */
#include "game/framework/flowgraph/animation/IFade.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

namespace Main::Animation {

void IFade::StartTween(iGUIComponent& component, cGUITransform& tween, float duration)
{
    const auto [from, to] = AlphaRange();
    tween.Fade(from, to, duration, -1, m_easing, 0.0f, false);
    component.SetVisible(true);
}

} // namespace Main::Animation
