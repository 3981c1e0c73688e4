#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 4, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene4 : public cScenePlaceholder {
public:
    cScene4();
};
