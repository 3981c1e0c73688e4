#include "game/scenes/scene06/cScene6.h"

cScene6::cScene6() : cScenePlaceholder(6) {}
