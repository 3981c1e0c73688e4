#include "game/scenes/scene97/cScene97.h"

cScene97::cScene97() : cDataScenePlaceholder(97) {}
