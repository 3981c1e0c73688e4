#include "game/scenes/scene04/cScene4.h"

cScene4::cScene4() : cScenePlaceholder(4) {}
