#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 43, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene43 : public cScenePlaceholder {
public:
    cScene43();
};
