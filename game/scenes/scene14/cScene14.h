#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 14, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene14 : public cScenePlaceholder {
public:
    cScene14();
};
