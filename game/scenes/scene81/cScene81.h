#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 81, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene81 : public cScenePlaceholder {
public:
    cScene81();
};
