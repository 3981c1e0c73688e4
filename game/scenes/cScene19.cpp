/*
 * Hands cScenePlaceholder the number 19, which selects its group and events.
 */
#include "game/scenes/cScene19.h"

cScene19::cScene19() : cScenePlaceholder(19) {}
