/*
 * Hands cScenePlaceholder the number 43, which selects its group and events.
 */
#include "game/scenes/cScene43.h"

cScene43::cScene43() : cScenePlaceholder(43) {}
