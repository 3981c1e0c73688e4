#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 80, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene80 : public cScenePlaceholder {
public:
    cScene80();
};
