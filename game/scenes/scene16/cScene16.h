#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 16, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene16 : public cScenePlaceholder {
public:
    cScene16();
};
