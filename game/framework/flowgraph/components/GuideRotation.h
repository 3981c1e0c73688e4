#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace vuzu::Components {

// Lets the player turn a window of a scene ("sceneGuid", "guid") by dragging around a pivot
// ("originX", "originY", scene pixels). Fires "Sync" and "onStart" when activated, "onChange"
// while the pointer turns it (value "delta": the change x 1000) and "onEnd" when the left
// button is released; the turn then stays as the window's rotation.
class GuideRotation : public INode {
public:
    // Both posted with this node as data and handled at once.
    static constexpr int EVT_GUIDE_BEGIN = 180001;
    static constexpr int EVT_GUIDE_END = 180002;

    GuideRotation();
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    Value* GetValue(std::string_view name) override;

    bool IsActive() const { return m_active; }

private:
    float PointerAngle() const;
    iGUIComponent* Window();

    IAnchor* m_sync = nullptr;
    IAnchor* m_onStart = nullptr;
    IAnchor* m_onChange = nullptr;
    IAnchor* m_onEnd = nullptr;
    Vec2 m_pivot;
    float m_startAngle = 0.0f;
    float m_baseRotation = 0.0f;
    float m_lastDelta = 0.0f;
    // Kept as ids: the window may go with its group before the node does.
    int m_groupId = -1;
    int m_componentId = -1;
    bool m_active = false;
    CFloatValue m_delta;
};

} // namespace vuzu::Components
