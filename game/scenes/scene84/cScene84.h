#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 84, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene84 : public cScenePlaceholder {
public:
    cScene84();
};
