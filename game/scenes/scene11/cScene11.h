#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 11, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene11 : public cScenePlaceholder {
public:
    cScene11();
};
