#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 90, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene90 : public cDataScenePlaceholder {
public:
    cScene90();
};
