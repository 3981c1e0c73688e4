#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Common {

// Fires "Sync" once per count from "start" to "end" inclusive, each round an activation of the
// trigger (see ActivationBudget); "value" is the count.
class CFor : public INode {
public:
    CFor() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

private:
    IAnchor* m_sync = nullptr;
    CNumberValue m_counter;
};

} // namespace Main::Common
