/*
 * Counts the invisible components among ids 0 to 9 of one GUI group, looking the group up afresh
 * on each call and answering 0 when there is no GUI manager or group.
 */
#include "game/state/hoListSlots.h"

#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"

namespace {
constexpr int kHOListGroup = 103178;
constexpr int kHOListSlots = 10;
} // namespace

int CountHiddenHOListSlots()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* list = gui ? gui->FindGroup(kHOListGroup) : nullptr;
    if (!list)
        return 0;
    int hidden = 0;
    // An id the group does not have is not counted as hidden.
    for (int id = 0; id < kHOListSlots; ++id)
        if (list->HasComponent(id) && !list->GetComponent(id)->IsVisible())
            ++hidden;
    return hidden;
}
