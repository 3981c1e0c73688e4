/*
 * Hands cScenePlaceholder the number 41, which selects its group and events.
 */
#include "game/scenes/cScene41.h"

cScene41::cScene41() : cScenePlaceholder(41) {}
