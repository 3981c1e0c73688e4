#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 19, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene19 : public cScenePlaceholder {
public:
    cScene19();
};
