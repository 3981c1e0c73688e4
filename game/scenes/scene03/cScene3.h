#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 3, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene3 : public cScenePlaceholder {
public:
    cScene3();
};
