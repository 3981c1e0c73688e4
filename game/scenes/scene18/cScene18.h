#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 18, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene18 : public cDataScenePlaceholder {
public:
    cScene18();
};
