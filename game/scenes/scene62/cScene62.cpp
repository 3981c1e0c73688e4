#include "game/scenes/scene62/cScene62.h"

cScene62::cScene62() : cScenePlaceholder(62) {}
