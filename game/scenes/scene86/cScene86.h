#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 86, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene86 : public cScenePlaceholder {
public:
    cScene86();
};
