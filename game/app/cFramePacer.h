#pragma once
#include <cstdint>

// Keeps the main loop from running more often than the display refreshes: each pass waits,
// asleep, for what is left of its interval. Passes keep to a fixed beat, so whole-millisecond
// sleeps do not slow the rate; a pass that comes more than an interval late starts a new beat
// rather than hurrying the next ones. Time comes from plat::ClockCounter and waiting from
// plat::SleepMs, so tests drive the pacer with a fake clock.
class cFramePacer {
public:
    static constexpr int kDefaultRefreshRate = 60;

    // Passes per second; 0 or less (unknown) gives the default.
    void SetRefreshRate(int hz);
    int GetRefreshRate() const { return m_refreshRate; }

    // Sleeps until the next pass is due; the first pass (and the first after Restart) is due
    // at once. A pass for messages already waiting waits only for a hold, not for the beat.
    void BeginPass(bool messageWaiting = false);
    // The next pass must not begin sooner than this many seconds (at most one) after the one
    // that began last: the streaming mode's frame limit still running.
    void HoldNextPass(double seconds);
    // Drops the beat, after the loop has waited for other reasons (for messages while the
    // window is minimised).
    void Restart() { m_started = false; }

private:
    int64_t Interval() const;

    int m_refreshRate = kDefaultRefreshRate;
    bool m_started = false;
    int64_t m_passStart = 0;
    int64_t m_nextBeat = 0;
    int64_t m_hold = 0;
};
