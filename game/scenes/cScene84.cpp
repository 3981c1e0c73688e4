/*
 * Hands cScenePlaceholder the number 84, which selects its group and events.
 */
#include "game/scenes/cScene84.h"

cScene84::cScene84() : cScenePlaceholder(84) {}
