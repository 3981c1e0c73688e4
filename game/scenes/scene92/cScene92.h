#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 92, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene92 : public cScenePlaceholder {
public:
    cScene92();
};
