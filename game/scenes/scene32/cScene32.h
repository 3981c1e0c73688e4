#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 32, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene32 : public cScenePlaceholder {
public:
    cScene32();

    // The grown griffon has arrived here, so it is no longer in scene 20's nest.
    static bool HasGriffonArrived() { return SceneRecordBit(32, 2); }
};
