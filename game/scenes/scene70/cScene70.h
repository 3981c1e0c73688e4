#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 70, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene70 : public cScenePlaceholder {
public:
    cScene70();
};
