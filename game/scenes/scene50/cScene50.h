#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 50, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene50 : public cDataScenePlaceholder {
public:
    cScene50();
};
