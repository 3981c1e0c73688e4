#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 48, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene48 : public cDataScenePlaceholder {
public:
    cScene48();

    // What scene 35 reads of its record: the vine puzzle is solved.
    static bool IsVinePuzzleSolved() { return SceneRecordBit(48, 0); }
};
