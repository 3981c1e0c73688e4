#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 94, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene94 : public cDataScenePlaceholder {
public:
    cScene94();
};
