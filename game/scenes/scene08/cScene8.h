#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 8, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene8 : public cScenePlaceholder {
public:
    cScene8();
};
