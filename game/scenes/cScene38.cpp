/*
 * Hands cScenePlaceholder the number 38, which selects its group and events.
 */
#include "game/scenes/cScene38.h"

cScene38::cScene38() : cScenePlaceholder(38) {}
