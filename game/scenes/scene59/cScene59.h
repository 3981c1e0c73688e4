#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 59, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene59 : public cDataScenePlaceholder {
public:
    cScene59();
};
