#include "game/scenes/scene90/cScene90.h"

cScene90::cScene90() : cDataScenePlaceholder(90) {}
