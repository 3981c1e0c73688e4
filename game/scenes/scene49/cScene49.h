#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 49, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene49 : public cDataScenePlaceholder {
public:
    cScene49();
};
