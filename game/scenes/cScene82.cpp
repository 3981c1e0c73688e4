/*
 * Hands cScenePlaceholder the number 82, which selects its group and events.
 */
#include "game/scenes/cScene82.h"

cScene82::cScene82() : cScenePlaceholder(82) {}
