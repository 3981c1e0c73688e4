#pragma once
#include "game/framework/flowgraph/animation/IFade.h"
#include "game/framework/flowgraph/animation/TargetRef.h"

namespace Main::Animation {

// FadeInOut and FadeOutIn: from "alphaStart" to "alphaEnd" over "time" seconds, easing 125.
// Disposing stops the component faded last; with hideWhenDone the completion hides it.
class IInputFade : public IFade {
public:
    IInputFade(int finishEventId, float defaultStart, float defaultEnd, bool hideWhenDone)
        : IFade(finishEventId, kFadeEasing), m_defaultStart(defaultStart), m_defaultEnd(defaultEnd),
          m_hideWhenDone(hideWhenDone)
    {
    }

    static constexpr int kFadeEasing = 125;

protected:
    void StartTween(iGUIComponent& component, cGUITransform& tween, float duration) override;
    std::pair<float, float> AlphaRange() override;
    void OnFinished() override;
    iGUIComponent* FindDisposeTarget() override { return m_lastFaded.Get(); }

private:
    float m_defaultStart;
    float m_defaultEnd;
    bool m_hideWhenDone;
    TargetRef m_lastFaded;
};

} // namespace Main::Animation
