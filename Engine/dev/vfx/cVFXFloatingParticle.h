#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/vectors.h"

#include <array>
#include <vector>

class cTexture;
class cWindow;

// A drifting, tumbling particle (dust, a leaf, snow, a petal) made of one or two windows that
// fly together along a long wobbly Bezier path across the scene and out of it, growing or
// shrinking on the way; after a random pause it starts again. Callback 0 launches afresh,
// callback 1 ends a flight. Scenes call Tumble from their Update.
class cVFXFloatingParticle : public CallbackTarget {
public:
    static constexpr int kMaxWindows = 2;
    static constexpr int kPathPoints = 8;

    cVFXFloatingParticle();
    cVFXFloatingParticle(const cVFXFloatingParticle&) = default;
    cVFXFloatingParticle& operator=(const cVFXFloatingParticle&) = default;
    ~cVFXFloatingParticle() override = default;

    // Every setting back to its default (the tumbling stays).
    cVFXFloatingParticle& SetDefaults();
    cVFXFloatingParticle& SetGroup(int groupId);
    // At most two windows.
    cVFXFloatingParticle& SetWindowCount(int count);
    cVFXFloatingParticle& SetIds(int id0, int id1);
    cVFXFloatingParticle& SetLayer(int layer);
    cVFXFloatingParticle& SetVisible(bool visible);
    // Degrees, counter-clockwise from the right.
    cVFXFloatingParticle& SetDirection(float degrees);
    // Multiples of the texture's size at the start and at the end of a flight.
    cVFXFloatingParticle& SetStartScale(float scale);
    cVFXFloatingParticle& SetEndScale(float scale);
    cVFXFloatingParticle& SetRespawnDelay(float minSeconds, float maxSeconds);
    // The fraction of the flight over which a fresh flight fades in.
    cVFXFloatingParticle& SetFadeInFraction(float fraction);
    // On: the sideways wobble accumulates along the path (a random walk).
    cVFXFloatingParticle& SetGrowingJitter(bool on);
    // World units.
    cVFXFloatingParticle& SetWobble(float wobble);
    // World units; used while no spawn polygon is set.
    cVFXFloatingParticle& SetSpawnPoint(float x, float y);
    cVFXFloatingParticle& SetFlightDuration(float seconds);
    // World points the flights start in, kept by the caller (null: the spawn point).
    cVFXFloatingParticle& SetSpawnPolygon(const std::vector<Vec2>* points);
    // Applied to every window.
    cVFXFloatingParticle& SetAlpha(float alpha);
    cVFXFloatingParticle& SetColour(int red, int green, int blue);

    // The windows, hidden, of the texture's size (additive blending when asked).
    void CreateWindows(cTexture* texture, bool additive);
    // A new flight; not fresh: it starts at a random point of its path, already faded in.
    void Launch(bool fresh);
    // Turns every window about its centre for the time in seconds.
    void Tumble(float time);

    void OnCallback(int param) override;

    cWindow* GetWindow(int index) const;
    const std::array<Vec2, kPathPoints>& GetPath() const { return m_path; }
    // Where along its path the last flight started (0..1).
    float GetStartProgress() const { return m_progress; }

private:
    Vec2 SpawnPoint() const;
    int WindowCount() const;

    Vec2 m_spawn;
    const std::vector<Vec2>* m_polygon = nullptr;
    float m_direction = 0.0f;
    float m_duration = 10.0f;
    float m_respawnMin = 0.0f;
    float m_respawnMax = 10.0f;
    float m_fadeIn = 0.0f;
    float m_startScale = 1.0f;
    float m_endScale = 1.0f;
    float m_alpha = 1.0f;
    int m_groupId = -1;
    int m_windowCount = -1;
    std::array<int, kMaxWindows> m_ids{-1, -1};
    int m_layer = 0;
    std::array<cWindow*, kMaxWindows> m_windows{};
    cTexture* m_texture = nullptr;
    bool m_visible = true;
    bool m_growingJitter = false;
    float m_wobble = 0.1f;
    Vec3 m_tumbleSpeed;
    Vec3 m_tumblePhase;
    std::array<Vec2, kPathPoints> m_path{};
    float m_progress = 0.0f;
};
