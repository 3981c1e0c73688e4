/*
 * Hands cScenePlaceholder the number 13, which selects its group and events.
 */
#include "game/scenes/cScene13.h"

cScene13::cScene13() : cScenePlaceholder(13) {}
