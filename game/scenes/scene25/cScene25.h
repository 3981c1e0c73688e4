#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 25, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene25 : public cScenePlaceholder {
public:
    cScene25();
};
