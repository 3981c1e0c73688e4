#pragma once
#include "game/framework/flowgraph/animation/IFade.h"

namespace Main::Animation {

// FadeIn and FadeOut: fixed alphas over the "time" attribute's seconds (0 when missing),
// easing 103.
class ITimedFade : public IFade {
public:
    ITimedFade(int finishEventId, float from, float to)
        : IFade(finishEventId, kDefaultEasing), m_from(from), m_to(to)
    {
    }

protected:
    void LoadAttributes(const tinyxml2::XMLElement& element) override;
    float ReadDuration() override { return m_time; }
    std::pair<float, float> AlphaRange() override { return {m_from, m_to}; }

private:
    float m_from;
    float m_to;
    float m_time = 0.0f;
};

} // namespace Main::Animation
