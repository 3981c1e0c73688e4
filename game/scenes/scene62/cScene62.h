#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 62, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene62 : public cScenePlaceholder {
public:
    cScene62();

    static constexpr int kBitPotsSolved = 0;

    // What other scenes read of its record: scene 14 opens its hole once the pots are solved.
    static bool ArePotsSolved() { return SceneRecordBit(62, kBitPotsSolved); }
};
