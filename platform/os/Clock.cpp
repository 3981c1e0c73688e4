/*
 * Answers every time and sleep request from one shared state: a replacement function when one is
 * set, otherwise the steady clock and the thread's own sleep. Counter and frequency change
 * together, so a tick count means something only with the frequency in force when it was read.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <thread>

namespace plat {
namespace {

struct ClockState {
    std::function<int64_t()> counter;
    int64_t frequency = 1'000'000'000;
    std::function<void(uint32_t)> sleep;
};

ClockState& State()
{
    static ClockState s;
    return s;
}

int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int64_t ClockCounter()
{
    auto& s = State();
    return s.counter ? s.counter() : SteadyNanoseconds();
}

int64_t ClockFrequency()
{
    auto& s = State();
    return s.counter ? s.frequency : 1'000'000'000;
}

void SetClockSource(std::function<int64_t()> counter, int64_t frequency)
{
    auto& s = State();
    s.counter = std::move(counter);
    // At least 1, so callers can divide by the frequency.
    s.frequency = frequency > 0 ? frequency : 1;
}

void SleepMs(uint32_t milliseconds)
{
    auto& s = State();
    if (s.sleep)
        s.sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetSleepFunction(std::function<void(uint32_t)> fn)
{
    State().sleep = std::move(fn);
}

FakeClock::FakeClock()
{
    SetClockSource([this] { return m_ticks; }, 1'000'000);
}

FakeClock::~FakeClock()
{
    // The installed counter captures this object, so it must go before the object does.
    SetClockSource(nullptr, 1);
}

void FakeClock::Advance(double seconds)
{
    // Rounds to the nearest tick, halves away from zero: 0.0000015 s is 1.5 ticks and adds 2.
    m_ticks += static_cast<int64_t>(seconds * 1'000'000.0 + (seconds >= 0 ? 0.5 : -0.5));
}

} // namespace plat
