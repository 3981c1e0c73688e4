#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 71, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene71 : public cScenePlaceholder {
public:
    cScene71();
};
