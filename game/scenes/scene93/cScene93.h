#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 93, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene93 : public cDataScenePlaceholder {
public:
    cScene93();
};
