#include "game/scenes/scene43/cScene43.h"

cScene43::cScene43() : cScenePlaceholder(43) {}
