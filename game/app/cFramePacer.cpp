/*
 * Paces the main loop in ticks of the platform clock: each pass sleeps until its due time, and the
 * next beat is counted from that due time, not from the moment of waking, so oversleeping does not
 * add up.
 */
#include "game/app/cFramePacer.h"

#include "platform/os/Clock.h"

#include <algorithm>

void cFramePacer::SetRefreshRate(int hz)
{
    m_refreshRate = hz > 0 ? hz : kDefaultRefreshRate;
}

int64_t cFramePacer::Interval() const
{
    // Half the rate is added before dividing, to round to the nearest tick: 1000 ticks a second at
    // 60 Hz give 1030 / 60 = 17.
    return std::max<int64_t>(1, (plat::ClockFrequency() + m_refreshRate / 2) / m_refreshRate);
}

void cFramePacer::HoldNextPass(double seconds)
{
    const double held = std::clamp(seconds, 0.0, 1.0);
    m_hold = static_cast<int64_t>(held * static_cast<double>(plat::ClockFrequency()));
}

void cFramePacer::BeginPass(bool messageWaiting)
{
    const int64_t interval = Interval();
    int64_t now = plat::ClockCounter();
    if (!m_started) {
        m_started = true;
        m_passStart = now;
        m_nextBeat = now + interval;
        m_hold = 0;
        return;
    }
    const int64_t held = m_passStart + m_hold;
    const int64_t due = messageWaiting ? held : std::max(m_nextBeat, held);
    if (now < due) {
        // Rounded up: waking a little late is harmless, waking early would need a second wait.
        const int64_t frequency = plat::ClockFrequency();
        const int64_t ms = ((due - now) * 1000 + frequency - 1) / frequency;
        plat::SleepMs(static_cast<uint32_t>(ms));
        now = plat::ClockCounter();
    }
    m_nextBeat = now - due < interval ? due + interval : now + interval;
    m_passStart = now;
    m_hold = 0;
}
