#include "game/scenes/scene70/cScene70.h"

cScene70::cScene70() : cScenePlaceholder(70) {}
