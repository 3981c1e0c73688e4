#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 54, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene54 : public cScenePlaceholder {
public:
    // Bits of the scene record.
    static constexpr int kBitLatchSolved = 1;

    cScene54();

    // What other scenes read of its record: scene 5's incubator opens once the latch is solved.
    static bool IsLatchSolved() { return SceneRecordBit(54, kBitLatchSolved); }
};
