#include "game/scenes/scene39/cScene39.h"

cScene39::cScene39() : cScenePlaceholder(39) {}
