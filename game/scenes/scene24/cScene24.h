#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 24, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene24 : public cScenePlaceholder {
public:
    cScene24();
};
