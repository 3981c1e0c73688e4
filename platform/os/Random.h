#pragma once
#include <functional>

// The engine's random source: 15-bit values 0..32767, as the game's arithmetic expects.
namespace plat {

int Rand15();
void SeedRandom(unsigned seed);
// fn == nullptr restores the built-in generator.
void SetRandomSource(std::function<int()> fn);

// The seed of a sequence that a player gets anew each time: the wall clock's seconds. While a
// seed source is set, its value; otherwise, while a random source is set (tests, the
// play-through, the soak), 1, the C library's own first seed, so that such runs repeat.
unsigned ClockSeed();
// fn == nullptr goes back to the clock.
void SetClockSeedSource(std::function<unsigned()> fn);

} // namespace plat
