/*
 * Queues the single event that ends puzzle mode, without delay.
 */
#include "game/scenekit/puzzleModeEnd.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"

void PostPuzzleModeEnd()
{
    cEventQueue::Instance().Post(EVT_PUZZLE_MODE_OFF, nullptr, -1, 0.0f);
}
