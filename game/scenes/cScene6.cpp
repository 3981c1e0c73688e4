/*
 * Hands cScenePlaceholder the number 6, which selects its group and events.
 */
#include "game/scenes/cScene6.h"

cScene6::cScene6() : cScenePlaceholder(6) {}
