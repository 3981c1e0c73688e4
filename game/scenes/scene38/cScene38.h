#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 38, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene38 : public cScenePlaceholder {
public:
    cScene38();
};
