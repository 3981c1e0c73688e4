#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 58, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene58 : public cScenePlaceholder {
public:
    cScene58();

    // What scene 9 reads of its record: the lock was opened (bit 0), the ring in it taken
    // (bit 1).
    static bool IsLockOpen() { return SceneRecordBit(58, 0); }
    static bool IsRingTaken() { return SceneRecordBit(58, 1); }
};
