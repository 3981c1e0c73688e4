#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 67, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene67 : public cScenePlaceholder {
public:
    cScene67();
};
