/*
 * Hands cScenePlaceholder the number 7, which selects its group and events.
 */
#include "game/scenes/cScene7.h"

cScene7::cScene7() : cScenePlaceholder(7) {}
