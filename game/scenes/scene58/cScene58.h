#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 58, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene58 : public cScenePlaceholder {
public:
    cScene58();
};
