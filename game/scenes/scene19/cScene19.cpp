#include "game/scenes/scene19/cScene19.h"

cScene19::cScene19() : cScenePlaceholder(19) {}
