/*
 * Hands cScenePlaceholder the number 9, which selects its group and events.
 */
#include "game/scenes/cScene9.h"

cScene9::cScene9() : cScenePlaceholder(9) {}
