#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 13, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene13 : public cScenePlaceholder {
public:
    cScene13();
};
