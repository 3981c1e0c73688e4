#pragma once
#include "Engine/dev/core/cTimer.h"

// Shakes the view of a range of sprite layers (a screen shake) through the GUI manager's
// sprite batch. The scene sets everything but duration and active directly.
class cShakeWindow {
public:
    // The shake starts part-way in (strength x duration / 2), so at full strength it lasts
    // its base duration.
    void Start();
    // Each frame; at the end the layers go back to the rest offset.
    void Update();

    bool IsActive() const { return active; }

    float restX = 0.0f;
    float restY = 0.0f;
    float zoom = 1.0f;
    float strength = 0.0f;
    float duration = 0.0f;
    float baseDuration = 0.0f;
    float amplitude = 0.0f; // world units
    cTimer timer;
    int firstLayer = 0;
    int lastLayer = 0;
    bool active = false;
    int easing = 0;
};
