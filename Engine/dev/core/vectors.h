#pragma once

// Plain points and vectors in world units or pixels. Kept as bare aggregates so that the
// graphics maths can take their place without touching callers.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
