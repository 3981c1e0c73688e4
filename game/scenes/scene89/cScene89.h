#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 89, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene89 : public cScenePlaceholder {
public:
    cScene89();
};
