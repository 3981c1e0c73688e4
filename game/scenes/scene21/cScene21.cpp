#include "game/scenes/scene21/cScene21.h"

cScene21::cScene21() : cScenePlaceholder(21) {}
