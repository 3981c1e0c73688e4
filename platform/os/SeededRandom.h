#pragma once
#include <cstdint>

// The C library's generator with a state of its own: a seed gives the same 15-bit sequence
// every time, whatever else in the game draws random numbers meanwhile.
namespace plat {

class SeededRandom {
public:
    explicit SeededRandom(unsigned seed = 1) : m_state(seed) {}
    void Seed(unsigned seed) { m_state = seed; }
    // 0..32767.
    int Next();
    // 0..n-1; 0 when n is not above 0.
    int Below(int n);

private:
    uint32_t m_state;
};

} // namespace plat
