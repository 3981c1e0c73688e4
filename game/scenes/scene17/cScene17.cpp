#include "game/scenes/scene17/cScene17.h"

cScene17::cScene17() : cDataScenePlaceholder(17) {}
