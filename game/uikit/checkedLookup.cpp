/*
 * Tests manager, group and component in turn, so that whichever is missing ends in the same report
 * and a null answer.
 */
#include "game/uikit/checkedLookup.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUIManager.h"

iGUIComponent* FindGroupComponent(int groupId, int componentId, const char* source, int line)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    if (!group || !group->HasComponent(componentId)) {
        ReportErrorLineAndEvents(source, line);
        return nullptr;
    }
    return group->GetComponent(componentId);
}
