#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 62, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene62 : public cScenePlaceholder {
public:
    cScene62();
};
