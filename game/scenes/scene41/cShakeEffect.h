#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"

class iGUIComponent;

// One window trembling about its base position, more and more until its time is up: each
// frame it stands off the base by progress x amplitude on both axes, in random directions.
// Started part-way in (the start fraction), it runs the rest of a stretched duration.
class cShakeEffect {
public:
    // The window's present position becomes the base.
    cShakeEffect(iGUIComponent* window, float baseDuration, float amplitude);

    void Start();
    // Each frame while active; at the end the window stays where it stands.
    void Update();

    bool IsActive() const { return m_active; }
    float GetDuration() const { return m_duration; }
    float GetProgress() const { return m_progress; }
    const Vec2& GetBase() const { return m_base; }
    iGUIComponent* GetWindow() const { return m_window; }
    void SetStartFraction(float fraction) { m_startFraction = fraction; }

private:
    iGUIComponent* m_window;
    Vec2 m_base;
    float m_startFraction = 0.0f;
    float m_duration;
    float m_baseDuration;
    float m_amplitude;
    cTimer m_timer;
    float m_progress = 0.0f;
    bool m_active = false;
};
