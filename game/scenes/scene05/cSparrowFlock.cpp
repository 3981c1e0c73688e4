/*
 * Deals start slots from a shuffled pool, marking each one dealt with -1 so that it can't come up
 * again before the next Refill, and separately lays out the points of a bent flight.
 */
#include "game/scenes/scene05/cSparrowFlock.h"

#include "Engine/dev/core/utils.h"

#include <cmath>
#include <cstdlib>
#include <utility>

void cSparrowFlock::Reset()
{
    for (int& slot : m_pool)
        slot = -1;
    m_last = -1;
}

void cSparrowFlock::Refill(int lastSlot)
{
    for (int i = 0; i < kSlots; ++i)
        m_pool[i] = i;
    for (int i = kSlots - 1; i > 0; --i)
        std::swap(m_pool[i], m_pool[randomInt(0, i + 1)]);
    m_last = lastSlot;
}

int cSparrowFlock::PickSparrowSlot()
{
    // pick indexes m_pool and isn't itself a slot. The first scan skips m_last and its neighbours;
    // the second accepts them once nothing else is left.
    int pick = -1;
    for (int i = 0; i < kSlots && pick < 0; ++i)
        if (m_pool[i] != -1 && std::abs(m_pool[i] - m_last) >= 2)
            pick = i;
    for (int i = 0; i < kSlots && pick < 0; ++i)
        if (m_pool[i] != -1)
            pick = i;
    if (pick < 0) {
        // An empty pool still yields a slot: after 19 comes 0, and after Reset's -1 also 0.
        m_last = (m_last + 1) % kSlots;
        return m_last;
    }
    m_last = m_pool[pick];
    m_pool[pick] = -1;
    return m_last;
}

int cSparrowFlock::BuildPath(Vec2 start, float heading, float turnPerStep, float stepLength, float stepFactor,
                             Vec2 boundsMin, Vec2 boundsMax, Vec2 (&points)[kMaxPoints])
{
    points[0] = start;
    int count = 1;
    for (int n = 1; n < kMaxPoints; ++n) {
        points[n] = {points[n - 1].x + stepLength * std::cos(heading), points[n - 1].y + stepLength * std::sin(heading)};
        stepLength *= stepFactor;
        heading += turnPerStep;
        count = n + 1;
        const Vec2& p = points[n];
        const bool inside = p.x >= boundsMin.x && p.x <= boundsMax.x && p.y >= boundsMin.y && p.y <= boundsMax.y;
        if (n >= 3 && !inside)
            break;
    }
    return count;
}
