/*
 * Gives out pseudo-random numbers and seeds from one process-wide state, in which either can be
 * replaced by a function. SeedRandom changes the built-in generator alone and has no effect on a
 * source that is set.
 */
#include "platform/os/Random.h"

#include <cstdint>
#include <ctime>

namespace plat {
namespace {

struct RandomState {
    uint32_t seed = 1;
    std::function<int()> source;
    std::function<unsigned()> seedSource;
};

RandomState& State()
{
    static RandomState s;
    return s;
}

} // namespace

int Rand15()
{
    auto& s = State();
    if (s.source)
        return s.source() & 0x7fff;
    // Linear congruential generator with a 15-bit output, the classic C runtime one.
    s.seed = s.seed * 214013u + 2531011u;
    // The low 16 bits are dropped. From seed 1 the state becomes 2745024, which gives 41.
    return static_cast<int>((s.seed >> 16) & 0x7fff);
}

void SeedRandom(unsigned seed)
{
    State().seed = seed;
}

void SetRandomSource(std::function<int()> fn)
{
    State().source = std::move(fn);
}

unsigned ClockSeed()
{
    const auto& s = State();
    if (s.seedSource)
        return s.seedSource();
    if (s.source)
        return 1;
    return static_cast<unsigned>(std::time(nullptr));
}

void SetClockSeedSource(std::function<unsigned()> fn)
{
    State().seedSource = std::move(fn);
}

} // namespace plat
