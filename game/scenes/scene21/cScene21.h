#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 21, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene21 : public cScenePlaceholder {
public:
    cScene21();
};
