#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 57, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene57 : public cDataScenePlaceholder {
public:
    cScene57();

    // Scene 8's door leads here until it is visited.
    static bool WasVisited() { return WasSceneVisited(57); }
    // Scenes 8 and 9 send the player back into the hidden-object play: its visited flag goes.
    static void ForgetVisit();
};
