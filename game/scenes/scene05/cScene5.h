#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 5, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene5 : public cScenePlaceholder {
public:
    cScene5();
};
