#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 39, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene39 : public cScenePlaceholder {
public:
    cScene39();
};
