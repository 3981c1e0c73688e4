/*
 * Hands cScenePlaceholder the number 66, which selects its group and events.
 */
#include "game/scenes/cScene66.h"

cScene66::cScene66() : cScenePlaceholder(66) {}
