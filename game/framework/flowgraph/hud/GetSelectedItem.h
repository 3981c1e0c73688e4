#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace vuzu::Components {

// Tests the item the player holds against "invGuid": the right one is used up ("Yes"),
// anything else fires "No". Answers "guid" with the held item's id (0 when none).
class GetSelectedItem : public INode {
public:
    GetSelectedItem() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

private:
    IAnchor* m_yes = nullptr;
    IAnchor* m_no = nullptr;
    CNumberValue m_value{0};
};

} // namespace vuzu::Components
