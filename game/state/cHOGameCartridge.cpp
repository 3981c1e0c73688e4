/*
 * Turns hint requests and clicks on hidden objects into queued events. RunHintChain settles which
 * object a request is about and posts it, while FindObject passes a click through its guards,
 * updates the lists and then posts. Both work on the lists handed to them; HandleHintEvent enters
 * the chain with the cartridge's own.
 */
#include "game/state/cHOGameCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

namespace {
constexpr int kHintStart = 107497;
constexpr int kHintFromComponent = 107498;
constexpr int kHintPick = 107502;
constexpr int kHintSender = 107503;
constexpr int kHintChecked = 107504;
constexpr int kHintChecked2 = 107505;
constexpr int kHintSingleGroup = 107493;
// Components with lower ids are HUD buttons, not scene objects.
constexpr int kFirstSceneComponentId = 100;
} // namespace

void cHOGameCartridge::HandleHintEvent(int eventId, void* sender, int param)
{
    RunHintChain(m_hiddenObjects, eventId, sender, param);
}

void cHOGameCartridge::RunHintChain(cHiddenObjectManager& lists, int eventId, void* sender, int param)
{
    cEventQueue& queue = cEventQueue::Instance();
    switch (eventId) {
    case kHintStart:
    case kHintPick:
        // With nothing left to find the pick is null, and the event is still posted with it.
        queue.Post(EVT_HO_HINT_OBJECT, lists.PickHintObject(-1), -1);
        return;
    case kHintFromComponent: {
        auto* component = static_cast<iGUIComponent*>(sender);
        if (!component)
            return;
        if (component->GetId() < kFirstSceneComponentId) {
            // A HUD button names no object, so a group is passed on only when exactly one object
            // remains; otherwise it is -1.
            const int group = lists.GetActiveCount() == 1 ? lists.GetActiveAt(0)->GetGroupId() : -1;
            queue.Post(kHintSingleGroup, nullptr, group);
            return;
        }
        // The component's event tag is matched against group ids. A match re-enters the chain as a
        // sender request; a tag without an active object posts nothing.
        if (cHiddenObject* object = lists.FindActiveByGroup(component->GetEventTag()))
            RunHintChain(lists, kHintSender, object, param);
        return;
    }
    case kHintSender:
        queue.Post(EVT_HO_HINT_OBJECT, sender, -1);
        return;
    case kHintChecked:
    case kHintChecked2:
        if (!sender)
            ReportErrorLineAndEvents("cHOGameCartridge", 37);
        queue.Post(EVT_HO_HINT_OBJECT, sender, -1);
        return;
    default:
        return;
    }
}

bool cHOGameCartridge::FindObject(cHiddenObjectManager& lists, int sceneNumber, void* window, int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEventQueue& queue = cEventQueue::Instance();
    if (queue.WasPostedThisFrame(EVT_BACK_AREA_CLICK))
        return false;
    if (gui && (gui->IsGroupShown(kHudPopupGroup) || gui->IsGroupShown(kHudFoundGuardGroup)))
        return false;
    if (!lists.IsActive(id))
        return false;
    // From here the check above turns away further clicks until this group is hidden again.
    if (gui)
        gui->ShowGroup(kHudFoundGuardGroup, false, false);

    // Must precede the count check and the save below, which work on the shortened lists. The
    // record itself stays owned by the manager, so FindById still finds it.
    lists.MarkFound(id);
    if (cHiddenObject* object = lists.FindById(id)) {
        object->RestoreTexture();
        if (object->window) {
            object->window->SetEnabled(false);
            object->window->SetVisible(false);
        }
    }
    queue.Post(EVT_HO_LIST_SOURCE, &lists, -1);
    queue.Post(EVT_HO_FOUND_EFFECT, window, id);

    // After the last find the round's end owns the record.
    if (lists.GetActiveCount() > 0)
        if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
            lists.SaveToSceneRecord(profile->GetSceneRecord(sceneNumber));
    return true;
}
