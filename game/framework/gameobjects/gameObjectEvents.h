#pragma once
#include "Engine/dev/core/eventIds.h"

// The timer events of the self-running game-object components (the shared table stops at
// EVT_GO_UPDATE). Posted through the queue with the component as data and its window's id
// as parameter.
constexpr int EVT_GO_SCROLL_STEP = 251658250;
constexpr int EVT_GO_HOVER_STEP = 251658251;
constexpr int EVT_GO_GLOW_STEP = 251658252;
static_assert(EVT_GO_GLOW_STEP == EVT_GO_RANGE_LAST);

#include "Engine/dev/core/cEventQueue.h"

#include <cmath>

// Posts a component's next timer step. A delay too short to wait for goes to the next update
// instead of being dispatched at once: with zero times the chain would otherwise recurse
// inside the post without end.
inline void PostComponentStep(int eventId, void* component, int param, float delay)
{
    cEventQueue& queue = cEventQueue::Instance();
    if (!(delay >= cEventQueue::kMinDelay) || !std::isfinite(delay))
        queue.PostAfterFrames(eventId, component, param, 1);
    else
        queue.Post(eventId, component, param, delay);
}
