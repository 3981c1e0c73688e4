#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 85, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene85 : public cDataScenePlaceholder {
public:
    cScene85();
};
