#include "game/scenes/scene81/cScene81.h"

cScene81::cScene81() : cScenePlaceholder(81) {}
