#include "game/scenes/scene14/cScene14.h"

cScene14::cScene14() : cScenePlaceholder(14) {}
