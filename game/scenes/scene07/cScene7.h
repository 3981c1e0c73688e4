#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 7, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene7 : public cScenePlaceholder {
public:
    cScene7();
};
