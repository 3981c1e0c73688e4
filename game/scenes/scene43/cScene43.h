#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 43, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene43 : public cScenePlaceholder {
public:
    cScene43();

    static constexpr int kBitBeakersGone = 8;
    static constexpr int kBitPearlsGone = 27;

    // What other scenes read of its record: scene 12's table shows the beakers and the pearls
    // until they are gone from here.
    static bool AreBeakersGone() { return SceneRecordBit(43, kBitBeakersGone); }
    static bool ArePearlsGone() { return SceneRecordBit(43, kBitPearlsGone); }
};
