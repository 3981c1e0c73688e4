#include "game/scenes/scene94/cScene94.h"

cScene94::cScene94() : cDataScenePlaceholder(94) {}
