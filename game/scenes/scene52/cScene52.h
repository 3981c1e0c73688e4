#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 52, a hidden-object game; the placeholder behaviour until the scene is written.
class cScene52 : public cScenePlaceholder {
public:
    cScene52();

    // What other scenes read of its record: scene 1 shows its way here until it is visited.
    static bool WasVisited() { return WasSceneVisited(52); }
};
