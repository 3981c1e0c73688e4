#include "game/scenes/scene56/cScene56.h"

cScene56::cScene56() : cScenePlaceholder(56) {}
