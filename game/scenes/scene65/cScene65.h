#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 65, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene65 : public cDataScenePlaceholder {
public:
    cScene65();

    // What other scenes read of its record: scene 18 keeps its door's way here marked until
    // it is visited.
    static bool WasVisited() { return WasSceneVisited(65); }
};
