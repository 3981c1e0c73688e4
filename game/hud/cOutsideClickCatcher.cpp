/*
 * Runs the click catcher in three steps: arming places it and posts a delayed enable, the enable
 * lets it take clicks, and a click hides the notice and the catcher. The catcher's event tag
 * carries the notice's group from the first step to the last.
 */
#include "game/hud/cOutsideClickCatcher.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/hud/hudRecords.h"

bool cOutsideClickCatcher::OnEvent(int eventId, void* data, int param)
{
    iGUIComponent* catcher = PanelComponent(kGroup, 0);
    switch (eventId) {
    case EVT_OUTSIDE_CLICK_ARM: {
        const HudRect* rect = EventPayload<HudRect>(data, param);
        // Without a rectangle nothing is armed, yet the event still counts as handled.
        if (!rect)
            return true;
        cEventQueue::Instance().PostAfterFrames(EVT_OUTSIDE_CLICK_ENABLE, nullptr, 0, 2);
        ShowHudGroup(kGroup, false, true);
        if (catcher) {
            catcher->RestoreState();
            catcher->SetHitRect({rect->left, rect->top, rect->right, rect->bottom}, false);
            catcher->InvertHitTest();
            catcher->SetEventTag(param);
        }
        return true;
    }
    case EVT_OUTSIDE_CLICK_ENABLE:
        if (catcher)
            catcher->SetEnabled(true);
        return true;
    case EVT_OUTSIDE_CLICK:
        if (catcher)
            HideHudGroup(catcher->GetEventTag());
        HideHudGroup(kGroup);
        return true;
    default:
        return false;
    }
}
