/*
 * Hands cScenePlaceholder the number 22, which selects its group and events.
 */
#include "game/scenes/cScene22.h"

cScene22::cScene22() : cScenePlaceholder(22) {}
