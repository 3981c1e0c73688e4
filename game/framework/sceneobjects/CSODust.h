#pragma once
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "game/framework/sceneobjects/iSceneObject.h"

#include <memory>

// Dust motes drifting across a scene: a set of floating particles, one window each.
class CSODust : public iSceneObject {
public:
    static constexpr const wchar_t* kTexture = L"data/Common/dust_particle.png";

    CSODust() = default;
    // The particle windows belong to their group; only the set goes.
    ~CSODust() override = default;

    bool Init(const tinyxml2::XMLElement* element, int sceneGuid, int guid) override;
    void Start() override;
    bool OnEvent(int, void*, int) override { return true; }

    // Spawns count particles with window ids firstWindowId, firstWindowId + 1, ...; with
    // behindWindowId other than -1 they are drawn behind that window.
    bool Create(int groupId, int firstWindowId, int count, int minY, int maxY, float minSize, float maxSize,
                float minTime, float maxTime, float opacity, int behindWindowId, int layer);

    cFloatingParticleArray* GetParticles() const { return m_set ? &m_set->particles : nullptr; }

private:
    struct sSet {
        sFloatingParticleIds ids;
        cFloatingParticleArray particles;
    };
    std::unique_ptr<sSet> m_set;
};

// Window ids for a dust set without a given first id: the first of a run of count ids (at
// least one) that no earlier run shares. Scene-file dust and the flowgraph's dust draw from
// this one counter, whose first run starts at 676768.
int ReserveDustWindowIds(int count);

// A new dust object after Create, its opacity held to 0..1; the scene adds it with flags 3
// (start and stop lists).
CSODust* CreateDust(int groupId, int firstWindowId, int count, int minY, int maxY, float minSize, float maxSize,
                    float minTime, float maxTime, float opacity, int behindWindowId, int layer);
