/*
 * Steps a 32-bit state by multiply and add, wrapping on overflow, and returns bits 16 to 30.
 */
#include "platform/os/SeededRandom.h"

namespace plat {

int SeededRandom::Next()
{
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7fff);
}

int SeededRandom::Below(int n)
{
    return n > 0 ? Next() % n : 0;
}

} // namespace plat
