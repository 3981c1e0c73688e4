/*
 * Drives the platform clock from a tick counter that only Advance moves, rounded to whole ticks:
 * 0.0166667 s adds 16667, and Seconds starts at 1.
 */
#include "game/app/playthrough/cSteppedClock.h"

#include "platform/os/Clock.h"

#include <cmath>

cSteppedClock::cSteppedClock()
{
    plat::SetClockSource([this] { return m_ticks.load(); }, kFrequency);
}

cSteppedClock::~cSteppedClock()
{
    plat::SetClockSource(nullptr, 0);
}

void cSteppedClock::Advance(double seconds)
{
    m_ticks += static_cast<int64_t>(std::llround(seconds * kFrequency));
}

double cSteppedClock::Seconds() const
{
    return static_cast<double>(m_ticks.load()) / kFrequency;
}
