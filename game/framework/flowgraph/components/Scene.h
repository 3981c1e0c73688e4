#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace vuzu::Components {

// The owner scene as values: its GUI group id ("Guid"), its number ("Id") and whether its
// group takes input ("Active").
class Scene : public INode {
public:
    Scene();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

private:
    IAnchor* m_sync = nullptr;
    CNumberValue m_number;
    CLogicValue m_logic;
};

} // namespace vuzu::Components
