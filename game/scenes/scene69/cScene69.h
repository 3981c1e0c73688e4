#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 69, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene69 : public cDataScenePlaceholder {
public:
    cScene69();
};
