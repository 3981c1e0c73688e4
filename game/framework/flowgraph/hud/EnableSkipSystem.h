#pragma once
#include "game/framework/flowgraph/INode.h"

#include <string>

namespace vuzu::Components {

// Puts the HUD in its puzzle mode: back to the parent scene, the skip button with its help
// text ("hint_id"), the reset button on request. Fires "onSkip" and "onReset" when the player
// uses them.
class EnableSkipSystem : public INode {
public:
    static constexpr float kSkipTime = 60.0f; // seconds before the skip button charges
    static constexpr float kTextX = -0.6593f; // where the HUD shows the help text
    static constexpr float kTextY = 0.4999f;

    EnableSkipSystem() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;

private:
    IAnchor* m_sync = nullptr;
    IAnchor* m_onSkip = nullptr;
    IAnchor* m_onReset = nullptr;
    std::wstring m_key;
};

} // namespace vuzu::Components
