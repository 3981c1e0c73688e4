/*
 * Hands cScenePlaceholder the number 4, which selects its group and events.
 */
#include "game/scenes/cScene4.h"

cScene4::cScene4() : cScenePlaceholder(4) {}
