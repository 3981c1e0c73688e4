#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 96, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene96 : public cDataScenePlaceholder {
public:
    cScene96();
};
