#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace Main::Data {

// Fires "Sync" once per table entry ("index" and "value" follow), each round an activation of the
// trigger (see ActivationBudget), then "onFinish".
class CForEach : public INode {
public:
    CForEach()
        : INode("ForEach")
    {
    }
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

private:
    IAnchor* m_sync = nullptr;
    IAnchor* m_finish = nullptr;
    CNumberValue m_index;
};

} // namespace Main::Data
