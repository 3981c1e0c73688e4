#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 44, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene44 : public cDataScenePlaceholder {
public:
    cScene44();
};
