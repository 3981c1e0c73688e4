/*
 * Hands cScenePlaceholder the number 80, which selects its group and events.
 */
#include "game/scenes/cScene80.h"

cScene80::cScene80() : cScenePlaceholder(80) {}
