/*
 * Hands cScenePlaceholder the number 26, which selects its group and events.
 */
#include "game/scenes/cScene26.h"

cScene26::cScene26() : cScenePlaceholder(26) {}
