/*
 * Hands cScenePlaceholder the number 5, which selects its group and events.
 */
#include "game/scenes/cScene5.h"

cScene5::cScene5() : cScenePlaceholder(5) {}
