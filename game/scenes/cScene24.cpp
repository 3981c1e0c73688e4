/*
 * Hands cScenePlaceholder the number 24, which selects its group and events.
 */
#include "game/scenes/cScene24.h"

cScene24::cScene24() : cScenePlaceholder(24) {}
