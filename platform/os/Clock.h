#pragma once
#include <cstdint>
#include <functional>

// The high-resolution counter and sleep the engine reads. Tests swap in fake ones.
namespace plat {

int64_t ClockCounter();
int64_t ClockFrequency();
// counter == nullptr restores the real monotonic clock.
void SetClockSource(std::function<int64_t()> counter, int64_t frequency);

void SleepMs(uint32_t milliseconds);
// fn == nullptr restores the real sleep.
void SetSleepFunction(std::function<void(uint32_t)> fn);

// A clock for tests: counts in microseconds and only moves when told to.
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    void Advance(double seconds);
    int64_t Now() const { return m_ticks; }

private:
    int64_t m_ticks = 1'000'000;
};

} // namespace plat
