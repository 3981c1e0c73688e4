#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 36, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene36 : public cDataScenePlaceholder {
public:
    cScene36();
};
