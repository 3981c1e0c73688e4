#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 53, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene53 : public cScenePlaceholder {
public:
    cScene53();
};
