#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 31, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene31 : public cScenePlaceholder {
public:
    cScene31();
};
