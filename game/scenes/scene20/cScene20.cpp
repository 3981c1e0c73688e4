#include "game/scenes/scene20/cScene20.h"

cScene20::cScene20() : cScenePlaceholder(20) {}
