#include "game/scenes/scene02/cScene2.h"

cScene2::cScene2() : cScenePlaceholder(2) {}
