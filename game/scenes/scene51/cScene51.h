#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 51, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene51 : public cScenePlaceholder {
public:
    cScene51();
};
