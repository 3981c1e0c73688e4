#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 41, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene41 : public cScenePlaceholder {
public:
    cScene41();
};
