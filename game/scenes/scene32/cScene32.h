#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 32, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene32 : public cScenePlaceholder {
public:
    cScene32();
};
