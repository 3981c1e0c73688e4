#pragma once
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

// A crystal firefly of the dark forest. The roaming ones wander for ever (state 4); the bottle's
// own wait inside the bottle (0), rise in a straight column (1), hover above the bottle (2),
// fly straight to their resting cluster (3) and roam inside its circle from then on (4).
// Every time comes from the game clock.
class cScene6CrystalFirefly : public cVFXRoamingCreature {
public:
    enum : int { kInBottle = 0, kRising = 1, kHovering = 2, kFlying = 3, kRoaming = 4 };

    // Logical pixels: where the column starts and where the swarm hovers.
    static constexpr float kBottleX = 931.0f;
    static constexpr float kBottleY = 541.0f;
    static constexpr float kHoverX = 931.0f;
    static constexpr float kHoverY = 291.0f;
    static constexpr float kHoverRadius = 50.0f;

    // A move has ended (1): the next state's move; other params go to the base.
    void OnCallback(int param) override;
    // The base reset, then roaming, started now, extra wait 1, radius 15, size factor 1.
    cScene6CrystalFirefly& Reset() override;
    // Straight up while rising, straight to the cluster while flying, else the base path.
    void BuildPath() override;

    // The roaming polygon becomes 10 points of a circle (logical pixels).
    cScene6CrystalFirefly& SetCirclePolygon(float x, float y, float radius);
    // From the window's centre one step on, then along the line from..to (world units),
    // jittered in the middle; the last point is the end point itself.
    void BuildStraightPath(const Vec2& from, const Vec2& to);

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    float GetDelay() const { return m_delay; }
    void SetDelay(float seconds) { m_delay = seconds; }
    // Cluster centre and radius in logical pixels, and the size factor at the end of the flight.
    void SetTarget(float x, float y, float radius, float sizeFactor);
    float GetTargetX() const { return m_targetX; }
    float GetTargetY() const { return m_targetY; }
    float GetTargetRadius() const { return m_targetRadius; }
    float GetSizeFactor() const { return m_sizeFactor; }
    float GetStartTime() const { return m_startTime; }

private:
    int m_state = kRoaming;
    float m_delay = 0.0f;
    float m_extraWait = 1.0f;
    float m_targetX = 0.0f;
    float m_targetY = 0.0f;
    float m_targetRadius = 15.0f;
    float m_sizeFactor = 1.0f;
    float m_startTime = 0.0f;
};
