#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Fires "True" when the player has ever found the item "invGuid", else "False".
class WasInvObjectFound : public INode {
public:
    WasInvObjectFound() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    IAnchor* m_true = nullptr;
    IAnchor* m_false = nullptr;
};

} // namespace vuzu::Components
