#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 57, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene57 : public cDataScenePlaceholder {
public:
    cScene57();

    // Scenes 8 and 9 send the player back into the hidden-object play: its visited flag goes.
    static void ForgetVisit();
};
