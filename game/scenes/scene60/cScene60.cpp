#include "game/scenes/scene60/cScene60.h"

cScene60::cScene60() : cScenePlaceholder(60) {}
