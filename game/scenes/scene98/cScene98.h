#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 98, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene98 : public cDataScenePlaceholder {
public:
    cScene98();
};
