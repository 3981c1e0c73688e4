#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 30, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene30 : public cDataScenePlaceholder {
public:
    cScene30();
};
