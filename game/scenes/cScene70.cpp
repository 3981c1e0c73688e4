/*
 * Hands cScenePlaceholder the number 70, which selects its group and events.
 */
#include "game/scenes/cScene70.h"

cScene70::cScene70() : cScenePlaceholder(70) {}
