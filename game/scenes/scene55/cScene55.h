#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 55, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene55 : public cDataScenePlaceholder {
public:
    // Bits of the scene record.
    static constexpr int kBitSolved = 4;

    cScene55();

    // What other scenes read of its record: scene 6's chest opens once the puzzle is solved.
    static bool IsSolved() { return SceneRecordBit(55, kBitSolved); }
};
