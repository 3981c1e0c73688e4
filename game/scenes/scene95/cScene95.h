#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 95, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene95 : public cDataScenePlaceholder {
public:
    cScene95();
};
