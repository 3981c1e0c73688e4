#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 52, a hidden-object game; the placeholder behaviour until the scene is written.
class cScene52 : public cScenePlaceholder {
public:
    cScene52();
};
