/*
 * Hands cScenePlaceholder the number 56, which selects its group and events.
 */
#include "game/scenes/cScene56.h"

cScene56::cScene56() : cScenePlaceholder(56) {}
