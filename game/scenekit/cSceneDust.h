#pragma once
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "game/scenekit/sceneUtils.h"

// The three layers of dust that drift across a location, with the id record their windows
// take ids from. Set up when the scene starts building (the particles are made then), spawned
// where its windows belong in the drawing order.
class cSceneDust {
public:
    // layers: three rows (null: kStandardDust).
    void SetUp(int groupId, int firstId, int layer, const sDustLook& look, const sDustLayer* layers = nullptr);
    // Every layer from the first id again, the last layer first.
    void Spawn();
    // One layer, its windows from the next free id.
    void SpawnLayer(int index);

private:
    int m_firstId = 0;
    sFloatingParticleIds m_ids;
    cFloatingParticleArray m_sets[3];
};
