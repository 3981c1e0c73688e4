#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 46, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene46 : public cDataScenePlaceholder {
public:
    cScene46();
};
