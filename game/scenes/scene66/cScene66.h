#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 66, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene66 : public cScenePlaceholder {
public:
    cScene66();
};
