#pragma once
#include "game/framework/flowgraph/INode.h"

namespace vuzu::Components {

// Changes one window of the owner scene, named by the "guid" input, then fires "Sync". With
// idRequired, a missing input does nothing at all (not even "Sync"); otherwise it means 0.
// (Show, Hide, Activate and Deactivate.)
class WindowSwitch : public INode {
public:
    using Change = void (*)(iGUIComponent& window);

    WindowSwitch(std::string typeName, bool idRequired, Change change);
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;

private:
    Change m_change;
    bool m_idRequired;
    IAnchor* m_sync = nullptr;
};

} // namespace vuzu::Components
