#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 29, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene29 : public cScenePlaceholder {
public:
    cScene29();
};
