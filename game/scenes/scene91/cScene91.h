#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 91, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene91 : public cDataScenePlaceholder {
public:
    cScene91();
};
