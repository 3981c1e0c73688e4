/*
 * Hands cScenePlaceholder the number 32, which selects its group and events.
 */
#include "game/scenes/cScene32.h"

cScene32::cScene32() : cScenePlaceholder(32) {}
