/*
 * Small helpers without state of their own. Some post events to the shared queue, and the others
 * act directly on the component or timer they are given, doing nothing to a component that is
 * null.
 */
#include "game/scenekit/sceneBuilderUtils.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/hud/hudRecords.h"
#include "game/state/cHintTarget.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <algorithm>
#include <cmath>

void PostOpenZoom(int groupId)
{
    cEventQueue& queue = cEventQueue::Instance();
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    // Without a profile or a held item there is no drop to suppress, so the queue is left alone
    // and only the zoom request is posted.
    if (profile && profile->GetHeldItem()) {
        queue.Consume(EVT_HELD_ITEM_DROPPED);
        queue.CancelPending(EVT_HELD_ITEM_DROPPED);
    }
    ZoomRequest request;
    request.groupId = groupId;
    queue.Post(EVT_OPEN_ZOOM, &request, -1, 0.0f);
}

void PostHintTarget(int eventId, float x, float y)
{
    cHintTarget target;
    target.x = x;
    target.y = y;
    cEventQueue::Instance().Post(eventId, &target, -1, 0.0f);
}

bool NearlyEqualPoints(float x1, float y1, float x2, float y2, float tolerance)
{
    // Compares each axis on its own, so the tolerance spans a square: with 0.1, points 0.09 apart
    // in both x and y match although they lie about 0.127 apart.
    return std::fabs(x1 - x2) <= tolerance && std::fabs(y1 - y2) <= tolerance;
}

void RestartEmitter(iGUIComponent* component)
{
    cEmitter* emitter = component ? component->AsEmitter() : nullptr;
    if (!emitter)
        return;
    // The flag is on only around Emit; it goes off before Start so that later particles do not get
    // random ages too.
    emitter->SetRandomStartAge(true);
    emitter->Emit();
    emitter->SetRandomStartAge(false);
    emitter->Start();
}

void PulseAlpha(cTimer& timer, float period, iGUIComponent* component)
{
    // Updated before the checks, so the timer moves on even when there is no component to pulse.
    timer.Update();
    if (!component || period == 0.0f)
        return;
    // Maps the sine from -1..1 to 0..1, starting at 0.5. The factor is 2, not 2 pi, so a full
    // pulse takes pi * period: about 3.14 for a period of 1.
    const float v = std::min(1.0f, (std::sin(2.0f * timer.GetElapsed() / period) + 1.0f) / 2.0f);
    component->RemoveAlphaMultiplier(0);
    component->AddAlphaMultiplier(v, 0);
}

void DragWindowWithMouse(int param, iGUIComponent* window, float dx, float dy)
{
    const Vec2 mouse = getMouseWorldPos();
    // The line lies higher towards the sides: at y = -0.33 a drag goes on at x = 0 but ends at x =
    // 0.5.
    const float limit = (mouse.x < -0.5691f || mouse.x > 0.4338f) ? -0.3165f : -0.3405f;
    if (mouse.y < limit) {
        cEventQueue::Instance().Post(EVT_MOUSE_LEFT_UP, nullptr, param, 0.0f);
        return;
    }
    if (window)
        window->SetCentre({mouse.x + dx, mouse.y + dy});
}
