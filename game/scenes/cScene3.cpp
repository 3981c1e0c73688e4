/*
 * Hands cScenePlaceholder the number 3, which selects its group and events.
 */
#include "game/scenes/cScene3.h"

cScene3::cScene3() : cScenePlaceholder(3) {}
