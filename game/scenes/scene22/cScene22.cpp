#include "game/scenes/scene22/cScene22.h"

cScene22::cScene22() : cScenePlaceholder(22) {}
