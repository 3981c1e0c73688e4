#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 46, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene46 : public cDataScenePlaceholder {
public:
    cScene46();

    // What scene 28 reads of its record: the task done, and its two results shown there.
    static bool IsTaskDone() { return SceneRecordBit(46, 0); }
    static bool ShowsFirstResult() { return SceneRecordBit(46, 1); }
    static bool ShowsLaterResult() { return SceneRecordBit(46, 2); }
};
