#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 22, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene22 : public cScenePlaceholder {
public:
    cScene22();

    // The water runs again: scene 21's mill race flows, its wheel turns and its lamps are lit.
    static bool IsWaterRunning() { return SceneRecordBit(22, 0); }
};
