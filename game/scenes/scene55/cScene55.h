#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 55, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene55 : public cDataScenePlaceholder {
public:
    cScene55();
};
