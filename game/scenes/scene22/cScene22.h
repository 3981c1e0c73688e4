#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 22, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene22 : public cScenePlaceholder {
public:
    cScene22();
};
