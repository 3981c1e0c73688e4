#pragma once
#include "Engine/dev/vfx/cFloatingParticleArray.h"

#include <span>

// One row of the snowfall: how many particles, their scale and flight-time ranges, alpha,
// wobble (world units) and texture; the pixels they start between on the line just above the
// top edge (by default the whole 1280-pixel scene picture), and whether they are drawn
// additively.
struct sSnowfallSet {
    int count = 0;
    float scaleMin = 0.0f;
    float scaleMax = 0.0f;
    float timeMin = 0.0f;
    float timeMax = 0.0f;
    float alpha = 0.0f;
    float wobble = 0.0f;
    const wchar_t* texture = nullptr;
    int xMin = -128;
    int xMax = 1152;
    bool additive = true;
};

inline constexpr const wchar_t* kSnowflakeTexture = L"data/Common/snowflake_0.png";
inline constexpr const wchar_t* kDustTexture = L"data/Common/dust_particle.png";

// Large snowflakes, small flakes, fine flakes.
inline constexpr sSnowfallSet SnowfallSetTable[3] = {
    {120, 0.0508f, 0.1995f, 15.0f, 38.0f, 0.808f, 0.3f, kSnowflakeTexture},
    {68, 0.02f, 0.04f, 40.0f, 80.0f, 1.0f, 0.25f, kDustTexture},
    {118, 0.006f, 0.01f, 60.0f, 140.0f, 1.0f, 0.25f, kDustTexture},
};

// A scene's drifting snow or dust: three particle sets that take their windows from one spawn
// target (group, next window id, layer, flight direction in degrees; -90 falls down the
// screen). The record is a member of the scene object and outlives its visits: Init sets the
// target, fills the sets (InitSnowfall or by hand) and spawns them in the scene's drawing
// order; the particles then relaunch themselves by callback until CancelRelaunches, which the
// scene kit calls at Release for a record the scene owns (OwnParticleSets). The particles'
// windows belong to the group and go with it.
class FloatingParticleSets {
public:
    FloatingParticleSets();
    FloatingParticleSets(const FloatingParticleSets&) = delete;
    FloatingParticleSets& operator=(const FloatingParticleSets&) = delete;

    void SetSpawnTarget(int groupId, int firstId, int layer, float direction);
    // The three sets from SnowfallSetTable, spawned along a line just above the top edge of
    // the 1280-pixel scene picture; the particles of an earlier fill are freed first. Set the
    // spawn target and load the snowflake picture before spawning.
    void InitSnowfall();
    // The same from the scene's own rows, white.
    void InitSnowfall(std::span<const sSnowfallSet, 3> rows);
    // Spawns the set (each particle takes the target's next window id) and launches every
    // particle from a random point of its path, so the snow covers the screen at once.
    void SpawnAndLaunch(int set);
    // Drops the pending relaunches of every particle, and nothing else of the queue.
    void CancelRelaunches();

    cFloatingParticleArray& Set(int index) { return m_sets[Clamped(index)]; }
    const sFloatingParticleIds& SpawnTarget() const { return m_target; }
    // Particles of every set.
    int GetParticleCount() const;

private:
    static int Clamped(int index) { return index < 0 ? 0 : (index > 2 ? 2 : index); }

    sFloatingParticleIds m_target{-1, -1, 0, 0.0f};
    cFloatingParticleArray m_sets[3];
};

// Rocks the windows of the record's set 0 with the game clock's seconds t.
void SwayWindows(FloatingParticleSets& sets, float t);
// Spawns the three sets again and launches each particle from a random point of a new path.
void ResetFloatingParticleSets(FloatingParticleSets& sets);
