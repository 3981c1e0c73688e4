#pragma once
#include "game/framework/flowgraph/INode.h"

#include <string>

namespace vuzu::Components {

// Applies one named state of the owner scene (the "stateName" attribute; "Default" when the
// node has none), then fires "Sync".
class SetState : public INode {
public:
    SetState();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

    const std::string& GetStateName() const { return m_stateName; }

private:
    std::string m_stateName = "Default";
    IAnchor* m_sync = nullptr;
};

} // namespace vuzu::Components
