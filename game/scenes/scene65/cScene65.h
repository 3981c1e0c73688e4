#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 65, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene65 : public cDataScenePlaceholder {
public:
    cScene65();
};
