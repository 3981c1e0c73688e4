/*
 * Hands cScenePlaceholder the number 1, which selects its group and events.
 */
#include "game/scenes/cScene1.h"

cScene1::cScene1() : cScenePlaceholder(1) {}
