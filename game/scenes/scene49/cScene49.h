#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 49, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene49 : public cDataScenePlaceholder {
public:
    cScene49();

    // What other scenes read of its record: scene 31 asks whether its puzzle is done.
    static bool IsPuzzleDone() { return SceneRecordBit(49, 0); }
};
