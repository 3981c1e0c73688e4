#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 45, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene45 : public cScenePlaceholder {
public:
    cScene45();
};
