#include "game/scenes/scene71/cScene71.h"

cScene71::cScene71() : cScenePlaceholder(71) {}
