#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 23, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene23 : public cDataScenePlaceholder {
public:
    cScene23();
};
