#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 60, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene60 : public cScenePlaceholder {
public:
    cScene60();

    static constexpr int kBitSlideBoxOpen = 5;

    // What other scenes read of its record: scene 12 shows the slide box open once its crank
    // has opened the lid.
    static bool IsSlideBoxOpen() { return SceneRecordBit(60, kBitSlideBoxOpen); }
};
