/*
 * Keeps the bug walking: each finished move schedules callback 0 again.
 */
#include "game/scenekit/cRoamingBug.h"

void cRoamingBug::OnMoveDone()
{
    Schedule(0, 0.0f);
}
