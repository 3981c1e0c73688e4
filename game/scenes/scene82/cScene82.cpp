#include "game/scenes/scene82/cScene82.h"

cScene82::cScene82() : cScenePlaceholder(82) {}
