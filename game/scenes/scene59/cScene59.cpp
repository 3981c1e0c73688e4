#include "game/scenes/scene59/cScene59.h"

cScene59::cScene59() : cDataScenePlaceholder(59) {}
