#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/vectors.h"

#include <vector>

class cTexture;
class cWindow;

// One window (an insect, a jellyfish, a leaf, a fish) that wanders on its own inside a
// polygon of the scene: it walks a smooth curve through a few points, each one step further
// than the last with a small random turn, turns harder when it would leave the polygon, and
// starts a new path where the last one ended. Scenes derive their own creatures from it and
// keep them by value; a copy has its own path and polygon.
//
// Typical use: Reset, SetGroup, SetId, SetLayer, CreateWindow, SetScale, SetPolygon,
// PlaceRandomly, Move; then FaceDirection from the scene's Update every frame. A creature that
// finds no room (no start point, or no way on) is stuck and stays where it is until it is
// placed again.
class cVFXRoamingCreature : public CallbackTarget {
public:
    // The path points the move's curve can hold, and the least the path code works with.
    static constexpr int kMaxPathPoints = 10;
    static constexpr int kMinPathPoints = 4;

    cVFXRoamingCreature();
    cVFXRoamingCreature(const cVFXRoamingCreature&) = default;
    cVFXRoamingCreature& operator=(const cVFXRoamingCreature&) = default;
    ~cVFXRoamingCreature() override = default;

    // 0: Move; 1: OnMoveDone.
    void OnCallback(int param) override;
    // Every setting back to its default; the polygon is emptied.
    virtual cVFXRoamingCreature& Reset();
    virtual cVFXRoamingCreature& SetGroup(int groupId);
    virtual cVFXRoamingCreature& SetId(int id);
    virtual cVFXRoamingCreature& SetLayer(int layer);
    // Kept for derived creatures.
    virtual cVFXRoamingCreature& SetUserValue(int value);
    // The creature's window in its group; hidden for the null texture.
    virtual cVFXRoamingCreature& CreateWindow(cTexture* texture);
    virtual cVFXRoamingCreature& SetCentre(const Vec2& point);
    // A random heading and a random start point inside the polygon (stuck when none is found).
    virtual cVFXRoamingCreature& PlaceRandomly();
    // The window's size: the texture's size times the factor.
    virtual cVFXRoamingCreature& SetScale(float factor);
    // Kept within kMinPathPoints..kMaxPathPoints (reported when outside).
    virtual cVFXRoamingCreature& SetPathPointCount(int count);
    // Logical pixels.
    virtual cVFXRoamingCreature& SetStepLength(float pixels);
    // Seconds for a whole path.
    virtual cVFXRoamingCreature& SetMoveDuration(float seconds);
    // Degrees: the usual turn between two steps, and how much more each retry turns.
    virtual cVFXRoamingCreature& SetTurnAngle(float degrees);
    virtual cVFXRoamingCreature& SetTurnStep(float degrees);
    virtual cVFXRoamingCreature& SetFixedOrientation(bool fixed);
    // An easing curve type for the moves.
    virtual cVFXRoamingCreature& SetMoveEasing(int easing);
    // Windows firstId + i of the group show the path's points (for tuning polygons).
    virtual cVFXRoamingCreature& SetDebugMarkers(bool on, int firstId);
    // Builds a path and walks it; the next one follows when it is done.
    virtual void Move();
    virtual void BuildPath();
    // Turns the window towards the way it moved since the last call.
    virtual void FaceDirection();
    virtual void OnMoveDone();

    // Replaces the polygon with four corners (world units).
    void SetPolygon(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3);
    void AddPolygonPoint(const Vec2& point) { m_polygon.push_back(point); }
    const std::vector<Vec2>& GetPolygon() const { return m_polygon; }

    cWindow* GetWindow() const { return m_window; }
    const std::vector<Vec2>& GetPath() const { return m_path; }
    int GetPathPointCount() const { return m_pathCount; }
    bool IsStuck() const { return m_stuck; }
    float GetHeading() const { return m_heading; }
    float GetStepLength() const { return m_step; }
    float GetTurnAngle() const { return m_turnAngle; }
    float GetTurnStep() const { return m_turnStep; }
    // How many headings BuildPath tries for one point before it gives up.
    int GetTurnTries() const;
    int GetUserValue() const { return m_userValue; }
    float GetMoveDuration() const { return m_moveDuration; }

protected:
    // A point one step from the last one, turning until it lies inside; false when no
    // heading does.
    bool NextPoint(int index);

    int m_groupId = -1;
    int m_id = -1;
    int m_layer = 0;
    int m_userValue = -1;
    cWindow* m_window = nullptr;
    cTexture* m_texture = nullptr;
    float m_scale = -1.0f;
    bool m_stuck = false;
    float m_heading = -1.0f;
    float m_moveDuration = 7.0f;
    Vec2 m_previousCentre;
    int m_pathCount = kMinPathPoints;
    std::vector<Vec2> m_path;
    float m_step = 0.0f;
    float m_turnStep = 0.0f;
    float m_turnAngle = 0.0f;
    bool m_fixedOrientation = false;
    bool m_debugMarkers = false;
    int m_firstMarkerId = -1;
    int m_moveEasing = 100;
    std::vector<Vec2> m_polygon;
};
