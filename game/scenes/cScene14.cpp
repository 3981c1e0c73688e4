/*
 * Hands cScenePlaceholder the number 14, which selects its group and events.
 */
#include "game/scenes/cScene14.h"

cScene14::cScene14() : cScenePlaceholder(14) {}
