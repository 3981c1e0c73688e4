/*
 * Runs one close-up at a time through shared HUD state: the open group's id, with -1 for none, a
 * closing flag and one slot for a waiting request. Open shows the backdrop and the group and holds
 * the back target; a backdrop click posts a close unless ClickKeepsOpen objects. Closing normally
 * takes two steps, BeginClose and then FinishClose through a posted event, and a waiting request
 * gets in only once the id is -1 again.
 */
#include "game/hud/cZoomController.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/cPanelSlide.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"

namespace {
// Accepts a null group, so a FindGroup result can be passed straight in.
iGUIComponent* Find(cGUIMenu* group, int id)
{
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}
} // namespace

cZoomController::cZoomController(sHudState& state, cBackNavigation& back)
    : m_state(state)
    , m_back(back)
{
}

void cZoomController::FadeTextWindow()
{
    // Cancelling first leaves a single fade waiting, however often this runs.
    cEventQueue& queue = cEventQueue::Instance();
    queue.CancelPending(EVT_TEXT_WINDOW_FADE);
    queue.Post(EVT_TEXT_WINDOW_FADE, nullptr, 0);
}

void cZoomController::Open(const ZoomRequest* request)
{
    if (!request) {
        ReportErrorLineAndEvents("cUICartridge", 7076);
        return;
    }
    cEventQueue& queue = cEventQueue::Instance();
    if (m_state.openZoomGroup != -1) {
        // On a retry the request points at pendingZoom itself, so it is copied before that slot is
        // written. The slot holds one request: a later one replaces it.
        const ZoomRequest copy = *request;
        if (!m_state.zoomClosing)
            queue.Post(EVT_ZOOM_CLOSE, nullptr, -1);
        m_state.pendingZoom = copy;
        // Comes back every 0.01 s until FinishClose has set openZoomGroup to -1.
        queue.Post(EVT_OPEN_ZOOM, &m_state.pendingZoom, -1, kRetryDelay);
        return;
    }

    m_state.openZoomGroup = request->groupId;
    m_state.excludedLayer = request->excludedLayer;
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (!gui->FindGroup(request->groupId))
        ReportErrorLineAndEvents("cUICartridge", 7095);

    if (cGUIMenu* backdrop = gui->FindGroup(kBackdrop))
        backdrop->RestoreStateAll();
    gui->ShowGroupBelow(kBackdrop, kBar, false, false);
    // Window 0 takes clicks only after this deferred event.
    queue.PostDeferred(EVT_ZOOM_BACKDROP_ENABLE, nullptr, -1);
    gui->ShowGroupBelow(m_state.openZoomGroup, kBar, false, true);

    m_back.HoldForCloseUp();
    FadeTextWindow();
}

void cZoomController::EnableBackdrop()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (iGUIComponent* w = Find(gui ? gui->FindGroup(kBackdrop) : nullptr, 0))
        w->SetEnabled(true);
}

bool cZoomController::HitsVisiblePart(cGUIMenu& group, int excludedLayer, float x, float y)
{
    for (int i = 0; i < group.GetComponentCount(); ++i) {
        iGUIComponent* c = group.GetComponentAt(i);
        if (!c || c->GetLayer() == excludedLayer || !c->IsVisible() || c->GetEffectiveAlpha() <= 0.01f)
            continue;
        bool hit;
        // The pixel test is switched on just for this query and off again, so the component keeps
        // its own hit settings.
        if (!c->IsHitRectEnabled() && !c->HasHitPolygon() && !c->IsPixelHitTest()) {
            // Shapes without a hit area count by their opaque pixels.
            c->SetPixelHitTest(true, 0.0f);
            hit = c->IsMouseOver(x, y);
            c->SetPixelHitTest(false, 0.0f);
        } else {
            hit = c->IsMouseOver(x, y);
        }
        if (hit)
            return true;
    }
    return false;
}

bool cZoomController::ClickKeepsOpen() const
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return true;
    // Other handlers may have used this same click, so events posted this frame count as well as
    // the pointer position.
    const cEventQueue& queue = cEventQueue::Instance();
    const Vec2 p = getMouseWorldPos();
    iGUIComponent* skip = Find(gui->FindGroup(kTutorial), 6);
    if (skip && skip->IsMouseOver(p.x, p.y) && queue.WasPostedThisFrame(EVT_TUTORIAL_SKIP))
        return true;
    cGUIMenu* bar = gui->FindGroup(kBar);
    if (bar && cPanelSlide::PointerOverBar(*bar, p))
        return true;
    for (int id : {1000, cBackNavigation::kResetButton, cBackNavigation::kHelpButton})
        if (iGUIComponent* c = Find(bar, id); c && c->IsMouseOver(p.x, p.y))
            return true;
    if (queue.WasPostedThisFrame(EVT_DIALOG_FRAME_BUTTON) || queue.WasPostedThisFrame(EVT_DIALOG_LINE_CLICK))
        return true;
    // Parts on excludedLayer do not count, so a click that hits nothing else closes the close-up.
    cGUIMenu* zoom = gui->FindGroup(m_state.openZoomGroup);
    return zoom && HitsVisiblePart(*zoom, m_state.excludedLayer, p.x, p.y);
}

void cZoomController::BackdropClick()
{
    if (m_state.zoomClosing || m_state.openZoomGroup == -1 || ClickKeepsOpen())
        return;
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1);
}

void cZoomController::BeginClose()
{
    if (m_state.zoomClosing || m_state.openZoomGroup == -1)
        return;
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    cGUIMenu* backdrop = gui->FindGroup(kBackdrop);
    if (iGUIComponent* w = Find(backdrop, 0))
        w->SetEnabled(false);
    // Until FinishClose clears the flag, further clicks and close events are ignored and Open
    // posts no second close.
    m_state.zoomClosing = true;
    if (backdrop)
        backdrop->SetEnabled(false);

    const bool shown = gui->IsGroupShown(m_state.openZoomGroup);
    if (shown)
        cEventQueue::Instance().Post(EVT_ZOOM_CLOSED, nullptr, -1);
    else
        // The scene hid its close-up itself: finish here, or the close-up would stay
        // remembered and every later request would wait for it forever.
        FinishClose();
    m_back.ReleaseFromCloseUp();
    if ((gui = cGUIManager::Instance()) != nullptr)
        gui->HideGroup(kHelpPanel);
}

void cZoomController::FinishClose()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (gui) {
        gui->HideGroup(kBackdrop);
        if (m_state.openZoomGroup != -1)
            gui->HideGroup(m_state.openZoomGroup);
        // Undoes the disabling in BeginClose, so the group is enabled for the next close-up.
        if (cGUIMenu* backdrop = gui->FindGroup(kBackdrop))
            backdrop->SetEnabled(true);
    }
    // Reset even without a GUI, otherwise a waiting request would keep retrying.
    m_state.openZoomGroup = -1;
    m_state.zoomClosing = false;
    FadeTextWindow();
}
