#pragma once
#include <atomic>
#include <cstdint>

// The game clock of a play-through: it stands still until the driver steps it, so every run
// sees the same frame times whatever the machine's speed. Sleeps leave the clock where it is.
class cSteppedClock {
public:
    cSteppedClock();
    ~cSteppedClock(); // puts the real clock back
    cSteppedClock(const cSteppedClock&) = delete;
    cSteppedClock& operator=(const cSteppedClock&) = delete;

    void Advance(double seconds);
    double Seconds() const;

private:
    static constexpr int64_t kFrequency = 1'000'000;
    std::atomic<int64_t> m_ticks{kFrequency};
};
