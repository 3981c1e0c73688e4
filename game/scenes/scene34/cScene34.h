#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 34, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene34 : public cDataScenePlaceholder {
public:
    cScene34();
};
