#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 10, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene10 : public cScenePlaceholder {
public:
    cScene10();
};
