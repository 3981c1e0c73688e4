#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 28, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene28 : public cDataScenePlaceholder {
public:
    cScene28();
};
