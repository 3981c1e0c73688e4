/*
 * Keeps the game clock in a function static, made on first use.
 */
#include "Engine/dev/core/sceneClock.h"

#include "Engine/dev/core/cTimer.h"

cTimer& GameClockTimer()
{
    static cTimer clock(0);
    return clock;
}

float SceneClock()
{
    return GameClockTimer().GetElapsed();
}
