/*
 * Null-tolerant lookups: HudComponent builds on HudGroup, so one null check covers a missing
 * manager, group or component.
 */
#include "game/hud/hudComponents.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"

cGUIMenu* HudGroup(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(groupId) : nullptr;
}

iGUIComponent* HudComponent(int groupId, int id)
{
    cGUIMenu* group = HudGroup(groupId);
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}
