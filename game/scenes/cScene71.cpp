/*
 * Hands cScenePlaceholder the number 71, which selects its group and events.
 */
#include "game/scenes/cScene71.h"

cScene71::cScene71() : cScenePlaceholder(71) {}
