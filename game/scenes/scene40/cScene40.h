#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 40, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene40 : public cScenePlaceholder {
public:
    cScene40();
};
