/*
 * Hands cScenePlaceholder the number 52, which selects its group and events.
 */
#include "game/scenes/cScene52.h"

cScene52::cScene52() : cScenePlaceholder(52) {}
