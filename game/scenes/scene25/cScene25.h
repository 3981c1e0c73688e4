#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 25, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene25 : public cScenePlaceholder {
public:
    cScene25();

    // What scene 22 reads of its record: the gnome has come to the waterfall, and the door
    // there stands open.
    static bool HasGnomeComeToWaterfall() { return SceneRecordBit(25, 0); }
};
