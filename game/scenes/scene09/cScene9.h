#pragma once
#include "game/scenes/cScenePlaceholder.h"

// Scene 9, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene9 : public cScenePlaceholder {
public:
    cScene9();
};
