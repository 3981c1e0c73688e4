#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 37, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene37 : public cDataScenePlaceholder {
public:
    cScene37();
};
