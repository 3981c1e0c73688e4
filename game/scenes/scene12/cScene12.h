#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 12, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene12 : public cScenePlaceholder {
public:
    cScene12();
};
