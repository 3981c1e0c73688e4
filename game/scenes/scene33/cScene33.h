#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 33, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene33 : public cDataScenePlaceholder {
public:
    cScene33();
};
