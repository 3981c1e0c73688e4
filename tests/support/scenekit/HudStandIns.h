#pragma once
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

namespace scenekit_test {

// Listeners that do the HUD's part of an event for scene tests that run without the HUD.

// A used item: marked used at once and no longer held.
inline void UseHeldItemAsTheHudDoes(int eventId, void*, int)
{
    if (eventId != EVT_USE_HELD_ITEM)
        return;
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!profile || !profile->heldItem)
        return;
    profile->MarkItemUsed(profile->heldItem->GetId());
    profile->heldItem = nullptr;
}

// A pick-up: the window's item is found at once, as it goes to the bag.
inline void CollectAsTheHudDoes(int eventId, void* data, int)
{
    if (eventId != EVT_COLLECT_ITEM || !data)
        return;
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->MarkItemFound(static_cast<iGUIComponent*>(data)->GetId());
}

} // namespace scenekit_test
