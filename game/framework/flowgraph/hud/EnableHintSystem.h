#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Puts the HUD in its location mode (no puzzle buttons, back to "sceneId") and fires
// "onHint" whenever the player asks for a hint.
class EnableHintSystem : public INode {
public:
    EnableHintSystem() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    // Hint requests pass on to the nodes and objects behind this one.
    bool OnEvent(int eventId, void* data, int param) override;

private:
    IAnchor* m_sync = nullptr;
    IAnchor* m_onHint = nullptr;
};

} // namespace vuzu::Components
