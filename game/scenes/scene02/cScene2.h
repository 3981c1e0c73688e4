#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 2, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene2 : public cScenePlaceholder {
public:
    cScene2();
};
