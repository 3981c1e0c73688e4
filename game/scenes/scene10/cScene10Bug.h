#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

class cScene10;

// The flying bug of the flower garden: it wanders over the left of the scene, lands now and
// then on the tips of the flower's three stamens (which sway under it), flees when the frog
// strikes at it and, once the flower has grown, flies to the blossom, where the frog's tongue
// catches it. Its invisible window (51) flies the paths; the six sprite windows 52-57 follow
// it, or a point of their own while it is perched or caught.
class cScene10Bug : public cVFXRoamingCreature {
public:
    enum : int {
        kRoaming = 0,
        kToSpot0 = 1, // 1..3: flying to landing spot 0..2
        kOnSpot0 = 4, // 4..6: perched on stamen window 30..32
        kFleeing = 7,
        kToBlossom = 8,
        kOnBlossom = 9,
        kCaught = 10,
        kEaten = 11
    };
    static constexpr int kSpotCount = 3;
    static constexpr float kFleeX = -0.3195f;
    // Two landings closer together than this keep the bug from landing again.
    static constexpr float kLandingRest = 6.5f;
    static constexpr float kFlipRest = 0.8f;
    // Nearer to the blossom than this (world units), the bug roams on instead.
    static constexpr float kBlossomReach = 0.15f;

    cScene10Bug();

    // 0 take-off (the stamens sway fully again), 1 a flight has ended.
    void OnCallback(int param) override;
    cScene10Bug& Reset() override;
    void BuildPath() override;
    // Walks the path as it stands: a landing cuts it short, and the flight to the blossom
    // takes its own time.
    void Move() override;
    // The per-frame update with the scene clock's seconds.
    void FaceDirection(float t);
    void FaceDirection() override;

    void SetOwner(cScene10* owner) { m_owner = owner; }
    // Where it rests when a new game first enters: on stamen 2, waiting for the intro.
    void PlaceOnFirstSpot();
    // The strike made it flee (130016).
    void Flee();
    // The eaten bug's windows fade out (only while it is on the tongue).
    void FadeOut();
    // One pass of the wing flicker; the flight wing's tween posts the next one.
    void FlickerWings(int nextEvent);
    // The intro ended: the last two landings count as recent, and it takes off in 2.5 s.
    void EndIntro();

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    // 1 right, 0 left.
    int GetFacing() const { return m_facing; }
    float GetOlderLanding() const { return m_olderLanding; }
    float GetNewerLanding() const { return m_newerLanding; }
    void SetLandingTimes(float older, float newer)
    {
        m_olderLanding = older;
        m_newerLanding = newer;
    }
    float LandingClockNow() const { return m_landingClock.GetElapsed(); }
    float GetFlightSeconds() const { return m_flightSeconds; }
    // On a roaming path: the first path point from the third on that lies within a step of a
    // stamen tip may (70 %) end the path there, unless it landed twice recently.
    void SearchLanding();
    // Replaces the path (a test seam for the landing search).
    void SetPathPoints(const std::vector<Vec2>& points) { m_path = points; }
    // Both of the last two landings lie less than kLandingRest behind the landing clock.
    bool LandedTwiceRecently() const;
    // The centre of window 51, or (0, 0) without it.
    Vec2 GetBugCentre() const;

    static Vec2 LandingPoint(int spot);
    static Vec2 StamenPivot(int spot);
    static Vec2 BlossomPoint();
    // The wanted facing for a move by (dx, dy): 1 right, 0 left, or the current one. A move
    // mostly sideways decides; a standstill and a mostly vertical move keep the facing.
    static int WantedFacing(float dx, float dy, int current);
    // The stamen sway amplitude in degrees (run-wide).
    static float& SwayAmplitude();

private:
    void ShowFlying();
    void FoldWings();
    void Perch();
    void PlaceSprite(const Vec2& point);

    int m_state = kRoaming;
    int m_facing = 0;
    cTimer m_landingClock;
    cTimer m_flipTimer;
    float m_olderLanding = -1.0f;
    float m_newerLanding = -1.0f;
    cScene10* m_owner = nullptr;
    // The whole time of the flight that Move starts, from the set-up duration.
    float m_flightSeconds = 0.0f;
    bool m_toBlossom = false;
};
