#pragma once
#include "Engine/dev/vfx/cVFXFloatingParticle.h"

#include <string>
#include <vector>

// Where the windows of a particle array go: the group, the next free window id (taken one
// per particle), the layer and the flight direction in degrees.
struct sFloatingParticleIds {
    int groupId = -1;
    int nextId = 0;
    int layer = 0;
    float direction = 0.0f;
};

// A set of floating particles configured alike, spawned at random points of a pixel
// rectangle with a random scale and flight duration each. Scenes fill the ranges, Allocate,
// SpawnAll, then launch the particles themselves.
class cFloatingParticleArray {
public:
    cFloatingParticleArray() = default;
    cFloatingParticleArray(const cFloatingParticleArray&) = delete;
    cFloatingParticleArray& operator=(const cFloatingParticleArray&) = delete;

    // n default particles in place of the old ones.
    void Allocate(int count);
    // Configures every particle and creates its window; nothing without an id record.
    void SpawnAll();

    // Logical pixels; the spawn point is a random whole pixel in [min, max).
    void SetXRange(int minX, int maxX) { m_xRange[0] = minX, m_xRange[1] = maxX; }
    void SetYRange(int minY, int maxY) { m_yRange[0] = minY, m_yRange[1] = maxY; }
    void SetScaleRange(float minScale, float maxScale) { m_scaleRange[0] = minScale, m_scaleRange[1] = maxScale; }
    void SetDurationRange(float minSeconds, float maxSeconds)
    {
        m_durationRange[0] = minSeconds, m_durationRange[1] = maxSeconds;
    }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    void SetColour(int red, int green, int blue) { m_red = red, m_green = green, m_blue = blue; }
    void SetWobble(float wobble) { m_wobble = wobble; }
    void SetTexturePath(const std::wstring& path) { m_texturePath = path; }
    void SetAdditive(bool additive) { m_additive = additive; }
    // Kept by the caller; its next id moves on as windows are made.
    void SetIdRecord(sFloatingParticleIds* record) { m_ids = record; }

    int GetCount() const { return m_count; }
    cVFXFloatingParticle* GetParticle(int index);

private:
    std::vector<cVFXFloatingParticle> m_particles;
    int m_count = 0;
    int m_xRange[2] = {0, 0};
    int m_yRange[2] = {0, 0};
    float m_scaleRange[2] = {1.0f, 1.0f};
    float m_durationRange[2] = {10.0f, 10.0f};
    float m_alpha = 1.0f;
    int m_red = 255;
    int m_green = 255;
    int m_blue = 255;
    float m_wobble = 0.1f;
    std::wstring m_texturePath;
    bool m_additive = false;
    sFloatingParticleIds* m_ids = nullptr;
};
