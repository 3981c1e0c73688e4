#include "game/scenes/scene58/cScene58.h"

cScene58::cScene58() : cScenePlaceholder(58) {}
