#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 27, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene27 : public cDataScenePlaceholder {
public:
    cScene27();

    // The energy shield over scene 20's nest is down.
    static bool IsShieldDown() { return SceneRecordBit(27, 0); }
};
