#pragma once
#include "game/scenes/cDataScenePlaceholder.h"
#include "game/scenekit/sceneUtils.h"

// Scene 93, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene93 : public cDataScenePlaceholder {
public:
    // Of its record: the two-ship puzzle is solved (or skipped), which scene 85 reads.
    static constexpr int kBitSolved = 0;
    static bool IsPuzzleSolved() { return SceneRecordBit(93, kBitSolved); }

    cScene93();
};
