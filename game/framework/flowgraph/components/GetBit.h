#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Fires "True" when bit "bitId" (0 without a value) of a scene's record in the current
// profile ("sceneId", the owner scene without a value) is set, else "False".
class GetBit : public INode {
public:
    GetBit();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    IAnchor* m_true = nullptr;
    IAnchor* m_false = nullptr;
};

} // namespace vuzu::Components
