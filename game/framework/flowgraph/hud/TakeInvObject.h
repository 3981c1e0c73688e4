#pragma once
#include "game/framework/flowgraph/INode.h"

class iGUIComponent;

namespace vuzu::Components {

// Makes a scene window ("sceneGuid"/"guid") a pick-up: pressing it sends the item window
// ("invId", else the pick-up window itself) to the bag and fires "onTake". Also answers the
// HUD's back button through "Sync".
class TakeInvObject : public INode {
public:
    TakeInvObject() = default;
    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;

    iGUIComponent* GetPickupWindow() const { return m_pickup; }

private:
    void TakeItem();

    IAnchor* m_onTake = nullptr;
    IAnchor* m_sync = nullptr;
    // Kept by id as well: the windows are looked up again before use, in case the scene
    // deleted them since.
    iGUIComponent* m_pickup = nullptr;
    int m_groupId = -1;
    int m_pickupId = 0;
    int m_itemId = 0;
};

} // namespace vuzu::Components
