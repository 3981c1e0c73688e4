/*
 * Hands cScenePlaceholder the number 10, which selects its group and events.
 */
#include "game/scenes/cScene10.h"

cScene10::cScene10() : cScenePlaceholder(10) {}
