#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 23, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene23 : public cDataScenePlaceholder {
public:
    cScene23();

    // What scene 22 reads of its record: the wheel's dialogue may be played, and the stuck
    // wheel is worth a hint.
    static bool IsWheelTalkOpen() { return SceneRecordBit(23, 8); }
    static bool IsWheelWorthAHint() { return SceneRecordBit(23, 12); }
};
