/*
 * Hands cScenePlaceholder the number 63, which selects its group and events.
 */
#include "game/scenes/cScene63.h"

cScene63::cScene63() : cScenePlaceholder(63) {}
