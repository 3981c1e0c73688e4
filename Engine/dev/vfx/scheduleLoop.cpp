/*
 * Schedules a looping effect's next callback on the target itself, or through the event queue one
 * frame later when the delay is below kMinDelay.
 */
#include "Engine/dev/vfx/scheduleLoop.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cEventQueue.h"

void ScheduleLoop(CallbackTarget& target, int param, float delaySeconds)
{
    if (delaySeconds >= cEventQueue::kMinDelay) {
        target.Schedule(param, delaySeconds);
        return;
    }
    cEventQueue::Instance().PostAfterFrames(EVT_CALLBACK, static_cast<void*>(&target), param, 1);
}
