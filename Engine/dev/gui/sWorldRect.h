#pragma once

// A rectangle in world units (y upward): top is above bottom.
struct sWorldRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
