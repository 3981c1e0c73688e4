#pragma once
#include "game/scenes/cDataScenePlaceholder.h"

// Scene 48, a data-driven scene; the placeholder behaviour until the scene is written.
class cScene48 : public cDataScenePlaceholder {
public:
    cScene48();
};
