#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 15, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene15 : public cDataScenePlaceholder {
public:
    cScene15();
};
