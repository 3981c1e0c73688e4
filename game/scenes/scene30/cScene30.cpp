#include "game/scenes/scene30/cScene30.h"

cScene30::cScene30() : cDataScenePlaceholder(30) {}
