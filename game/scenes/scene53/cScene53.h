#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 53, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene53 : public cScenePlaceholder {
public:
    // Bits of the scene record.
    static constexpr int kBitLockOpen = 14;
    static constexpr int kBitLockEmptied = 15;

    cScene53();

    // What other scenes read of its record: scene 3's niche shows the lock open, then empty.
    static bool IsLockOpen() { return SceneRecordBit(53, kBitLockOpen); }
    static bool IsLockEmptied() { return SceneRecordBit(53, kBitLockEmptied); }
};
