#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 61, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene61 : public cDataScenePlaceholder {
public:
    cScene61();

    static constexpr int kBitCloseUpFinished = 5;

    // What other scenes read of its record: scene 13 closes its way here once it is finished.
    static bool IsCloseUpFinished() { return SceneRecordBit(61, kBitCloseUpFinished); }
};
