/*
 * Activate arms a window by giving it a private press event and remembering it; OnEvent then waits
 * for that event and passes the item to the bag through TakeItem. Windows belong to the scene, so
 * the stored pointer is compared but not used until a lookup by id confirms it.
 */
#include "game/framework/flowgraph/hud/TakeInvObject.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace vuzu::Components {

namespace {

constexpr const char* kSource = "TakeInvObject";
constexpr int kLineNoPickup = 1;
constexpr int kLineNoItem = 2;
constexpr int kLineItemGone = 3;

} // namespace

void TakeInvObject::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_onTake = FindOutput("onTake");
    m_sync = FindOutput("Sync");
}

void TakeInvObject::Activate()
{
    // Disarmed first, so a failed activation cannot leave the previous pick-up answering clicks.
    m_pickup = nullptr;
    const int group = InputInt(*this, "sceneGuid", CurrentSceneGroupId());
    const int pickupId = InputInt(*this, "guid", 0);
    iGUIComponent* pickup = FindGuiComponent(group, pickupId);
    if (!pickup) {
        ReportErrorLine(kSource, kLineNoPickup);
        return;
    }
    // With "guid" 40 and no "invId", window 40 is both the pick-up and the item.
    const int itemId = InputInt(*this, "invId", pickupId);
    if (!FindGuiComponent(group, itemId)) {
        ReportErrorLine(kSource, kLineNoItem);
        return;
    }
    pickup->SetPressEvent(EVT_FG_TAKE_CLICK);
    pickup->SetDragOverEvent(EVT_CURSOR_HAND);
    pickup->SetHoverEvent(EVT_CURSOR_HAND);
    // Stored only after both windows were found, so a non-null m_pickup means that the ids below
    // belong to it.
    m_pickup = pickup;
    m_groupId = group;
    m_pickupId = pickupId;
    m_itemId = itemId;
}

bool TakeInvObject::OnEvent(int eventId, void* data, int param)
{
    if (IsKeyboardEvent(param))
        return false;
    // Several nodes may share this event id; the window sent as data tells whose press it is.
    if (eventId == EVT_FG_TAKE_CLICK && m_pickup && data == m_pickup) {
        // Another window may have been born where a deleted pick-up window was.
        if (FindGuiComponent(m_groupId, m_pickupId) != m_pickup) {
            m_pickup = nullptr;
            return false;
        }
        TakeItem();
        // The press counts as handled even when TakeItem finds the item gone.
        return true;
    }
    // Needs no armed pick-up; without a "Sync" port the event passes on to others.
    if (eventId == EVT_BACK && m_sync) {
        FirePort(m_sync);
        return true;
    }
    return false;
}

void TakeInvObject::TakeItem()
{
    iGUIComponent* item = FindGuiComponent(m_groupId, m_itemId);
    if (!item) {
        ReportErrorLine(kSource, kLineItemGone);
        return;
    }
    // Posted before "onTake" fires, so the request is out before the following nodes run.
    cEventQueue::Instance().Post(EVT_COLLECT_ITEM, item, item->GetEventTag());
    FirePort(m_onTake);
}

} // namespace vuzu::Components
