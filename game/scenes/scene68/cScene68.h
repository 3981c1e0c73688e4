#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 68, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene68 : public cScenePlaceholder {
public:
    cScene68();
};
