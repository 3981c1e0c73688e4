#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Sets or clears bit "bitId" (0 without a value) of a scene's record in the current profile
// ("sceneId", the owner scene without a value), then fires "Sync". (TrueBit and FalseBit.)
class SceneBitWriter : public INode {
public:
    SceneBitWriter(std::string typeName, bool on);
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    bool m_on;
    IAnchor* m_sync = nullptr;
};

} // namespace vuzu::Components
