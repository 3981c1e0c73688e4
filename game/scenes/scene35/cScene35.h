#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 35, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene35 : public cDataScenePlaceholder {
public:
    cScene35();
};
