#pragma once
#include "Engine/dev/core/vectors.h"

class iGUIComponent;

// Jumps a window to random points on a circle about a centre, each jump roughly opposite the
// last one.
class cOrbitJitter {
public:
    // The limit is clamped to [-pi, pi] (a negative one is taken plus 2 pi); the centre is the
    // window's centre.
    cOrbitJitter(float angleLimit, float radius, iGUIComponent* window);

    void Step();
    // As Step, but the angle goes back to its value after the half turn, so the window
    // alternates about two opposite directions.
    void StepKeepAngle();
    void SetCentre(const Vec2& centre) { m_centre = centre; }
    void SetAngle(float angle) { m_angle = angle; }

    float GetAngle() const { return m_angle; }
    float GetAngleLimit() const { return m_angleLimit; }
    const Vec2& GetCentre() const { return m_centre; }

private:
    // Half turn then the random pick; returns the angle after the half turn.
    float Jump();

    float m_angleLimit;
    float m_radius;
    iGUIComponent* m_window;
    float m_angle;
    Vec2 m_centre;
    float m_savedAngle = 0.0f;
};
