#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 60, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene60 : public cScenePlaceholder {
public:
    cScene60();
};
