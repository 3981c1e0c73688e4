#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"

class iGUIComponent;

// Swings a component back and forth between two angles about a pivot (a sign on its hook, a
// lantern); the owner calls Update every frame.
class cSwingEffect {
public:
    cSwingEffect() = default;

    // Angles in radians; pivot is kept by the caller (null: the component's centre). extra
    // and phase are accepted for the callers' sake and do not change the motion.
    void Init(iGUIComponent* target, const Vec2* pivot, float extra, float lowAngle, float highAngle, float speed,
              float phase);
    void Update();
    // Kept within 0..1.
    void SetAmplitude(float amplitude);

    float GetAngle() const { return m_angle; }
    float GetValue() const { return m_value; }

private:
    iGUIComponent* m_target = nullptr;
    const Vec2* m_pivot = nullptr;
    cTimer m_timer;
    float m_low = 0.0f;
    float m_high = 0.0f;
    float m_value = 0.0f;
    float m_speed = 0.0f;
    float m_amplitude = 1.0f;
    float m_angle = 0.0f;
};
