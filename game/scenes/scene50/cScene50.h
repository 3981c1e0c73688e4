#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 50, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene50 : public cDataScenePlaceholder {
public:
    cScene50();

    // What other scenes read of its record: scene 31 hints its way here until it is visited.
    static bool WasVisited() { return WasSceneVisited(50); }
};
