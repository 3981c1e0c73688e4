#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 26, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene26 : public cScenePlaceholder {
public:
    cScene26();
};
