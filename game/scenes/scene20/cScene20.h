#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 20, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene20 : public cScenePlaceholder {
public:
    cScene20();
};
