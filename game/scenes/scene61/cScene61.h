#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 61, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene61 : public cDataScenePlaceholder {
public:
    cScene61();
};
