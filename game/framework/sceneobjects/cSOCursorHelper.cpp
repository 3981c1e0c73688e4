/*
 * Carries one window along with the pointer from EVT_DRAG_BEGIN until it is dropped or back home.
 * m_dragging stays set for the whole drag including the fly-back, m_returning is added for the
 * fly-back, and m_info holds a copy of the scene's record meanwhile. Update steers the window and
 * OnRelease chooses between drop and fly-back. A fly-back ends through EVT_DRAG_END, which comes
 * in again by OnEvent and reaches EndDrag, so EndDrag tells it from a drop by m_returning.
 */
#include "game/framework/sceneobjects/cSOCursorHelper.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <cmath>

namespace {

constexpr int kFlyBackEasing = 103;

void ShowAndEnable(iGUIComponent* c, bool on)
{
    c->SetVisible(on);
    c->SetEnabled(on);
}

} // namespace

void CursorDragInfo::Reset()
{
    const int kept = reserved2;
    *this = CursorDragInfo{};
    reserved2 = kept;
}

void BeginCursorDrag(CursorDragInfo* info)
{
    cEventQueue::Instance().Post(EVT_DRAG_BEGIN, info, -1);
}

void EndCursorDrag()
{
    cEventQueue::Instance().Post(EVT_DRAG_END, nullptr, -1);
}

bool cSOCursorHelper::OnEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case EVT_DRAG_BEGIN:
        return BeginDrag(static_cast<const CursorDragInfo*>(data));
    case EVT_MOUSE_LEFT_UP:
        OnRelease();
        return false; // the release still reaches everyone else
    case EVT_DRAG_END:
        return EndDrag();
    default:
        return false;
    }
}

bool cSOCursorHelper::BeginDrag(const CursorDragInfo* info)
{
    // A drag without a window to move cannot be shown; refuse it rather than dereference null.
    if (m_dragging || m_returning || !info || !info->dragged)
        return false;
    m_info = *info;
    m_dragging = true;
    // The two windows swap visibility only when there is a source; without one the dragged window
    // keeps the visibility it has.
    if (m_info.source) {
        ShowAndEnable(m_info.source, false);
        ShowAndEnable(m_info.dragged, true);
    }
    if (cGUIMenu* group = m_info.dragged->GetGroup())
        group->MoveComponentToFront(m_info.dragged->GetId());
    m_info.owner = this;
    return true;
}

void cSOCursorHelper::Update()
{
    if (!m_dragging || m_returning)
        return;
    // No upper edge is tested, so the pointer may go up freely. With the default area x = -0.97 is
    // already outside and sends the window home.
    const Vec2 pointer = getMouseWorldPos();
    const bool inArea =
        pointer.y >= m_info.areaLowestY && pointer.x >= m_info.areaLeftX && pointer.x <= m_info.areaRightX;
    if (inArea)
        m_info.dragged->SetCentre(pointer + m_info.grabOffset);
    else
        FlyBack(true); // leaving the area always animates, whatever the record says
}

void cSOCursorHelper::DropHiddenObjectClicks()
{
    cEventQueue& queue = cEventQueue::Instance();
    while (queue.WasPostedThisFrame(EVT_HO_OBJECT_CLICKED))
        queue.Consume(EVT_HO_OBJECT_CLICKED);
    queue.CancelPending(EVT_HO_OBJECT_CLICKED);
}

void cSOCursorHelper::OnRelease()
{
    // A release never counts as a hidden-object click, dragging or not.
    DropHiddenObjectClicks();
    if (!m_dragging || m_returning)
        return;
    DropHiddenObjectClicks();
    const Vec2 pointer = getMouseWorldPos();
    // With a drop event below 1 the target takes no drops, and the window flies home even from
    // there.
    if (m_info.target && m_info.target->IsMouseOver(pointer.x, pointer.y) && m_info.dropEvent >= 1) {
        // Posted before EndDrag, which empties the record that supplies the id. As m_returning is
        // still false, EndDrag then posts no end event and leaves both windows as they are.
        cEventQueue::Instance().Post(m_info.dropEvent, nullptr, m_info.dragged->GetId());
        EndDrag();
        return;
    }
    FlyBack(false);
}

void cSOCursorHelper::FlyBack(bool forceAnimated)
{
    const Vec2 from = m_info.dragged->GetCentre();
    const Vec2 delta = m_info.home - from;
    // Time grows with distance: from (0, 0) to a home at (0.6, 0.8) the length is 1, so the flight
    // takes 0.5 seconds.
    const float duration = std::sqrt(delta.x * delta.x + delta.y * delta.y) * kFlyBackSecondsPerUnit;
    // Must be set before EVT_DRAG_END goes out, since EndDrag swaps the windows back only when it
    // finds this flag.
    m_returning = true;
    // Already home: a zero-length tween might never report its end, so end here.
    if ((m_info.noFlyBack && !forceAnimated) || duration <= 0.0f) {
        cEventQueue::Instance().Post(EVT_DRAG_END, nullptr, -1);
        return;
    }
    m_info.dragged->GetTransform()->Move(from, m_info.home, duration, EVT_DRAG_END, kFlyBackEasing, true, 0.0f);
    if (m_info.flyBackEvent != -1)
        cEventQueue::Instance().Post(m_info.flyBackEvent, nullptr, -1, duration);
}

void cSOCursorHelper::Cancel()
{
    if (!m_dragging)
        return;
    if (m_returning && m_info.dragged)
        if (cGUITransform* t = m_info.dragged->GetTransformIfMade())
            t->StopAll();
    m_dragging = false;
    m_returning = false;
    m_info.Reset();
}

bool cSOCursorHelper::EndDrag()
{
    if (!m_dragging)
        return false;
    m_dragging = false;
    if (!m_returning) {
        m_info.Reset();
        return true;
    }
    m_returning = false;
    // The copy outlives Reset, so the end event goes out with the helper idle again, and its
    // handler may begin a new drag.
    const CursorDragInfo done = m_info;
    if (done.source) {
        ShowAndEnable(done.source, true);
        ShowAndEnable(done.dragged, false);
    }
    m_info.Reset();
    if (done.endEvent > 0)
        cEventQueue::Instance().Post(done.endEvent, nullptr, done.dragged->GetId());
    return true;
}
