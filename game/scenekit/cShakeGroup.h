#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"

#include <vector>

class iGUIComponent;

// Shakes a set of windows about their rest positions by a growing random amount for a time.
// The scene sets strength, baseDuration, amplitude, moveTime and easing directly, then calls
// Start and, every frame, Update.
class cShakeGroup {
public:
    struct sEntry {
        iGUIComponent* window = nullptr;
        Vec2 rest;
    };

    // Takes the window's current position as its rest position.
    void AddWindow(iGUIComponent* window);
    void Clear() { m_windows.clear(); }
    void Start();
    void Update();

    bool IsActive() const { return active; }
    float GetDuration() const { return duration; }

    float t = 0.0f;
    float duration = 0.0f;
    float strength = 0.0f;     // clamped to 0..1 by Start
    float baseDuration = 0.0f; // seconds
    float amplitude = 0.0f;    // world units
    cTimer timer;
    bool active = false;
    float moveTime = 0.0f; // seconds per move
    int easing = 0;

private:
    std::vector<sEntry> m_windows;
};
