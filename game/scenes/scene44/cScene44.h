#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 44, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene44 : public cDataScenePlaceholder {
public:
    cScene44();

    // What other scenes read of its record: scene 22 shows its door until it is visited.
    static bool WasVisited() { return WasSceneVisited(44); }
};
