#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/animation/TargetRef.h"

namespace Main::Animation {

constexpr int EVT_ANIM_GLOW_CYCLE = 187623;

// Makes the component pulse for as long as the node lives: every cycle fades it from
// "minAlpha" (default 0) to "maxAlpha" (default 1) over a random time between "minFrequency"
// (default 1) and "maxFrequency" (default 0.5) seconds, then starts again.
class Glow : public INode {
public:
    Glow() = default;
    // The next cycle must not reach another node born at this address.
    ~Glow() override;

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    // Lets the cycle event pass on.
    bool OnEvent(int eventId, void* data, int param) override;

    // The shortest cycle: a cycle of no time would come back at once and recurse.
    static constexpr float kMinPeriod = 0.05f;
    static constexpr int kEasing = 125;

private:
    IAnchor* m_sync = nullptr;
    TargetRef m_target;
    float m_minFrequency = 1.0f;
    float m_maxFrequency = 0.5f;
    float m_minAlpha = 0.0f;
    float m_maxAlpha = 1.0f;
};

} // namespace Main::Animation
