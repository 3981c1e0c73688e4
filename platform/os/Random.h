#pragma once
#include <functional>

// The engine's random source: 15-bit values 0..32767, as the game's arithmetic expects.
namespace plat {

int Rand15();
void SeedRandom(unsigned seed);
// fn == nullptr restores the built-in generator.
void SetRandomSource(std::function<int()> fn);

} // namespace plat
