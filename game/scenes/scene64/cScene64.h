#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 64, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene64 : public cDataScenePlaceholder {
public:
    // The chess board is solved: scene 17's chamber opens on its next refresh.
    static constexpr int kBitBoardSolved = 4;

    cScene64();

    static bool IsBoardSolved() { return SceneRecordBit(64, kBitBoardSolved); }
};
