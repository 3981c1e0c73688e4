#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 45, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene45 : public cScenePlaceholder {
public:
    // Bits of the scene record.
    static constexpr int kBitSolved = 0;

    cScene45();

    // What other scenes read of its record: scene 27's spot to it stays open until it is solved.
    static bool IsSolved() { return SceneRecordBit(45, kBitSolved); }
};
