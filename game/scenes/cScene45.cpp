/*
 * Hands cScenePlaceholder the number 45, which selects its group and events.
 */
#include "game/scenes/cScene45.h"

cScene45::cScene45() : cScenePlaceholder(45) {}
