/*
 * Queues the disabling of the skip ahead of the end of puzzle mode, both without delay.
 */
#include "game/scenekit/puzzleModeOff.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"

void PostPuzzleModeOff()
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SKIP_DISABLE, nullptr, -1, 0.0f);
    queue.Post(EVT_PUZZLE_MODE_OFF, nullptr, -1, 0.0f);
}
