#include "game/scenes/scene25/cScene25.h"

cScene25::cScene25() : cScenePlaceholder(25) {}
