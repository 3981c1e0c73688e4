#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 54, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene54 : public cScenePlaceholder {
public:
    cScene54();
};
