#include "game/scenes/scene41/cScene41.h"

cScene41::cScene41() : cScenePlaceholder(41) {}
