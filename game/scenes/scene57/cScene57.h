#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 57, a hidden-object scene; the placeholder behaviour until the scene is written.
class cScene57 : public cDataScenePlaceholder {
public:
    cScene57();
};
