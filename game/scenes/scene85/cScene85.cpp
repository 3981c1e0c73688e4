#include "game/scenes/scene85/cScene85.h"

cScene85::cScene85() : cDataScenePlaceholder(85) {}
