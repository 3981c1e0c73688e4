#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 1, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene1 : public cScenePlaceholder {
public:
    cScene1();
};
