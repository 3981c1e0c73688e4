/*
 * Branches on the item in the player's hand and also serves that item's id as a value. Both paths
 * read the profile afresh through HeldItem, so no copy of the held item can go stale between them.
 */
#include "game/framework/flowgraph/hud/GetSelectedItem.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/cPlayerProfile.h"

namespace vuzu::Components {

namespace {

const cInventoryObject* HeldItem()
{
    const cPlayerProfile* profile = CurrentProfile();
    return profile ? profile->GetHeldItem() : nullptr;
}

} // namespace

void GetSelectedItem::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_yes = FindOutput("Yes");
    m_no = FindOutput("No");
}

void GetSelectedItem::Activate()
{
    const cInventoryObject* held = HeldItem();
    // The null test comes first: an empty hand gives "No" even when "invGuid" is missing and falls
    // back to 0.
    if (held && held->GetId() == InputInt(*this, "invGuid", 0)) {
        cEventQueue::Instance().Post(EVT_HELD_ITEM_CONSUMED, nullptr, -1);
        FirePort(m_yes);
    } else {
        FirePort(m_no);
    }
}

Value* GetSelectedItem::GetValue(std::string_view name)
{
    if (!FlowEqualsNoCase(name, "guid"))
        return INode::GetValue(name);
    const cInventoryObject* held = HeldItem();
    // The one value object is overwritten by the next "guid" request.
    m_value.Set(held ? held->GetId() : 0);
    return &m_value;
}

} // namespace vuzu::Components
