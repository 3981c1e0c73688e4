#include "game/scenes/scene42/cScene42.h"

cScene42::cScene42() : cDataScenePlaceholder(42) {}
