#include "game/scenes/scene13/cScene13.h"

cScene13::cScene13() : cScenePlaceholder(13) {}
