/*
 * Hands cScenePlaceholder the number 2, which selects its group and events.
 */
#include "game/scenes/cScene2.h"

cScene2::cScene2() : cScenePlaceholder(2) {}
