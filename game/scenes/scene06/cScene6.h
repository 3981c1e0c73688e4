#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 6, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene6 : public cScenePlaceholder {
public:
    cScene6();
};
