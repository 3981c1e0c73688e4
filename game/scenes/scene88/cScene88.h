#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 88, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene88 : public cDataScenePlaceholder {
public:
    cScene88();
};
