#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 64, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene64 : public cDataScenePlaceholder {
public:
    cScene64();
};
