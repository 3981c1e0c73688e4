#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 17, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene17 : public cDataScenePlaceholder {
public:
    cScene17();
};
