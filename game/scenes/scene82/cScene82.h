#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 82, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene82 : public cScenePlaceholder {
public:
    cScene82();
};
