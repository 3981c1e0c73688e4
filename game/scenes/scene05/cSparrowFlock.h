#pragma once
#include "Engine/dev/core/vectors.h"

// The slot pool a flock of sparrows draws from, and the bent path one sparrow flies: slots
// spread a flock over twenty start points, and a slot next to the previous one is avoided
// while others remain, so neighbours never overlap on screen.
class cSparrowFlock {
public:
    static constexpr int kSlots = 20;
    static constexpr int kMaxPoints = 10;

    // Empties the pool (every slot taken) and forgets the last pick.
    void Reset();
    // A fresh pool of all twenty slots in random order; the last slot is the one given.
    void Refill(int lastSlot);
    int PickSparrowSlot();
    int GetLastSlot() const { return m_last; }

    // The path from the start point (world units, y up): step length shrinks or grows by the
    // factor and the heading turns by turnPerStep at every point; from point 3 on, the first
    // point outside the bounds ends it. Returns the number of points (4 to 10).
    static int BuildPath(Vec2 start, float heading, float turnPerStep, float stepLength, float stepFactor,
                         Vec2 boundsMin, Vec2 boundsMax, Vec2 (&points)[kMaxPoints]);

private:
    int m_pool[kSlots] = {};
    int m_last = -1;
};
