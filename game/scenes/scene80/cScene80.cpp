#include "game/scenes/scene80/cScene80.h"

cScene80::cScene80() : cScenePlaceholder(80) {}
