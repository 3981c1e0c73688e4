#include "game/scenes/scene28/cScene28.h"

cScene28::cScene28() : cDataScenePlaceholder(28) {}
