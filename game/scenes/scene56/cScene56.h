#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 56, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene56 : public cScenePlaceholder {
public:
    cScene56();
};
