#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 47, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene47 : public cDataScenePlaceholder {
public:
    cScene47();
};
