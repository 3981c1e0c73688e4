#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 59, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene59 : public cDataScenePlaceholder {
public:
    cScene59();

    // What scene 11 reads and resets of its record: below the hatch its fireflies show the way
    // until the hidden-object play here has been visited.
    static bool WasVisited() { return WasSceneVisited(59); }
    static void ForgetVisit();
};
