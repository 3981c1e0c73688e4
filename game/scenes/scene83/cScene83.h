#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 83, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene83 : public cScenePlaceholder {
public:
    cScene83();
};
