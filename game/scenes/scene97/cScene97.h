#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 97, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene97 : public cDataScenePlaceholder {
public:
    cScene97();
};
