/*
 * Turns the menu-group events into changes of the GUI manager's shown groups. Show and Hide look
 * the group up by id and carry the work on through the event queue, with the transform of the
 * group's first component as event data; Shown and HideStep pick it up from there. m_pending ties
 * a running hide to its group. A group without such a transform is shown or hidden directly.
 */
#include "game/screens/cMenuGroupSwitcher.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/screens/mainMenuEventIds.h"

#include <algorithm>

namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int kLineFadeWithoutData = 3252;
constexpr int kLineShowMissing = 3266;
constexpr int kLineHideMissing = 3309;
constexpr int kLineHideNotShown = 3315;
// Logic frames between disabling a page and hiding it.
constexpr int kHideFrames = 2;
} // namespace

bool cMenuGroupSwitcher::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_MENU_GROUP_SHOW:
        Show(param);
        return true;
    case EVT_MENU_GROUP_SHOWN:
        Shown(data);
        return true;
    case EVT_MENU_GROUP_HIDE:
        Hide(param);
        return true;
    case EVT_MENU_GROUP_HIDE_STEP:
        HideStep(data, param);
        return true;
    case EVT_HIDE_FADED_COMPONENT:
        HideFaded(data);
        return true;
    default:
        return false;
    }
}

void cMenuGroupSwitcher::Show(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    if (!group) {
        ReportErrorLineAndEvents(kSource, kLineShowMissing);
        return;
    }
    gui->ShowGroup(groupId, false, false);
    gui->BringGroupToTop(groupId);
    iGUIComponent* first = group->GetComponentAt(0);
    cGUITransform* transform = first ? first->GetTransform() : nullptr;
    if (!transform) {
        // Nothing to carry the group through the dispatch: it is ready at once.
        group->SetVisible(true);
        group->SetEnabled(true);
        return;
    }
    group->SetVisible(false);
    group->SetEnabled(false);
    cEventQueue::Instance().Post(EVT_MENU_GROUP_SHOWN, transform, -1);
}

void cMenuGroupSwitcher::Shown(void* data)
{
    // Posted at once by Show, so the transform and its group are alive.
    auto* transform = static_cast<cGUITransform*>(data);
    iGUIComponent* component = transform ? transform->GetComponent() : nullptr;
    if (!component)
        return;
    // The group is reached through the component, because the event carries no group id: its param
    // is -1.
    if (cGUIMenu* group = component->GetGroup()) {
        group->SetVisible(true);
        group->SetEnabled(true);
    }
}

void cMenuGroupSwitcher::Hide(int groupId)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(groupId) : nullptr;
    if (!group) {
        ReportErrorLineAndEvents(kSource, kLineHideMissing);
        return;
    }
    if (!gui->IsGroupShown(groupId)) {
        ReportErrorLineAndEvents(kSource, kLineHideNotShown);
        return;
    }
    group->SetEnabled(false);
    iGUIComponent* first = group->GetComponentAt(0);
    cGUITransform* transform = first ? first->GetTransform() : nullptr;
    if (!transform) {
        gui->HideGroup(groupId);
        return;
    }
    // Recorded before the post, because HideStep ignores a transform it does not find in
    // m_pending.
    m_pending.push_back({transform, first, groupId});
    cEventQueue::Instance().Post(EVT_MENU_GROUP_HIDE_STEP, transform, -1);
}

// Runs twice for a hide: the first time param is -1 and it queues itself again with 1, and that 1
// lets it finish. The pointer in data is only compared, not dereferenced, so it may outlive its
// object.
void cMenuGroupSwitcher::HideStep(void* data, int param)
{
    auto at = std::find_if(m_pending.begin(), m_pending.end(),
                           [data](const sPendingHide& p) { return p.transform == data; });
    // After Clear a step that is still queued ends here.
    if (at == m_pending.end())
        return;
    if (param < 1) {
        cEventQueue::Instance().PostAfterFrames(EVT_MENU_GROUP_HIDE_STEP, data, 1, kHideFrames);
        return;
    }
    // Copied first, because the erase invalidates the iterator.
    const sPendingHide hide = *at;
    m_pending.erase(at);
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(hide.groupId) : nullptr;
    // The id could by now belong to a rebuilt group, so the remembered component must still be in
    // it.
    if (group && group->Contains(hide.component))
        gui->HideGroup(hide.groupId);
}

// Unlike HideStep, this dereferences the transform, so it must still be alive when the event
// arrives.
void cMenuGroupSwitcher::HideFaded(void* data)
{
    auto* transform = static_cast<cGUITransform*>(data);
    if (!transform) {
        ReportErrorLineAndEvents(kSource, kLineFadeWithoutData);
        return;
    }
    if (iGUIComponent* component = transform->GetComponent())
        component->SetVisible(false);
}
