#include "game/scenes/scene52/cScene52.h"

cScene52::cScene52() : cScenePlaceholder(52) {}
