#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 42, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene42 : public cDataScenePlaceholder {
public:
    cScene42();
};
