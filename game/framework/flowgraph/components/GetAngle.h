#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace vuzu::Components {

// Remembers a window of a scene ("sceneGuid", "guid") and answers "angle": its rotation in
// radians (0 before the first activation or when the window has gone).
class GetAngle : public INode {
public:
    GetAngle();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    Value* GetValue(std::string_view name) override;

private:
    IAnchor* m_sync = nullptr;
    // Kept as ids: the window may go with its group before the node does.
    int m_groupId = -1;
    int m_componentId = -1;
    bool m_hasTarget = false;
    CFloatValue m_angle;
};

} // namespace vuzu::Components
