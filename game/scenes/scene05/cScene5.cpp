#include "game/scenes/scene05/cScene5.h"

cScene5::cScene5() : cScenePlaceholder(5) {}
