#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 27, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene27 : public cDataScenePlaceholder {
public:
    cScene27();
};
