#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 87, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene87 : public cDataScenePlaceholder {
public:
    cScene87();
};
