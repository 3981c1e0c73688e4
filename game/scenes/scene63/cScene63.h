#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 63, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene63 : public cScenePlaceholder {
public:
    cScene63();
};
