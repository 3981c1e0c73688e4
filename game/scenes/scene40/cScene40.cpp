#include "game/scenes/scene40/cScene40.h"

cScene40::cScene40() : cScenePlaceholder(40) {}
